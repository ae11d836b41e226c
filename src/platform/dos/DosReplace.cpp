// Temporary files of the program's own beside the files they are to replace, the renames
// that put them in place, and FileReplacement, the one sequence every writer of a whole
// file goes through.
#include "platform/dos/DosReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos/DosPaths.h"
#include "platform/dos/DosPreflight.h"
#include "platform/dos/DosStreams.h"
#include "platform/dos/DosText.h"
#include "platform/dos/HostFile.h"
#include "platform/dos/HostMessage.h"

namespace plat {

namespace {

// An 8.3 name, so that DOS programs can see it too: "TW" and six random letters or digits.
const char TempPrefix[] = "TW";
const char TempSuffix[] = ".$$$";

// A temporary file on another disk than the file it is to replace (a data file symlinked
// into another file system): no rename can take it there, so its bytes go into a fresh
// temporary file beside the target first, which then takes the target's place in one step.
// The first temporary file is gone afterwards; on failure the target is as it was.
bool MoveAcrossDisks(const std::string& HostTemp, const std::string& HostTarget, bool KeepMode,
                     bool KeepOwner) {
  const int In = open(HostTemp.c_str(), O_RDONLY | O_CLOEXEC);
  if (In < 0) return false;
  std::string Near;
  const int Out = CreateFreshFile(FolderOf(HostTarget), TempPrefix, TempSuffix, false, Near);
  if (Out < 0) {
    close(In);
    return false;
  }
  struct stat St {};
  bool Ok = fstat(In, &St) == 0 && fchmod(Out, St.st_mode & 07777) == 0;
  char Buf[64 * 1024];
  for (long N; Ok && (N = ReadSome(In, Buf, sizeof Buf)) != 0;)
    Ok = N > 0 && WriteAll(Out, Buf, static_cast<size_t>(N));
  close(In);
  Ok = Ok && fsync(Out) == 0;
  Ok = close(Out) == 0 && Ok;
  Ok = Ok && RenameKeepingMode(Near, HostTarget, KeepMode, KeepOwner);
  if (!Ok) {
    const int Err = errno;
    unlink(Near.c_str());
    ForgetOwnTemp(Near);
    errno = Err;
    return false;
  }
  SyncFolder(FolderOf(HostTarget));
  unlink(HostTemp.c_str());
  ForgetOwnTemp(HostTemp);
  return true;
}

// A rename would put a plain file in place of a device or a FIFO, even of /dev/null: what
// is at HostPath (a link followed) when it is not a regular file is refused, said on
// standard error, with ERR_NOT_A_FILE.
bool RefusedAsNotAFile(const char* DosPath, const std::string& HostPath) {
  if (NotAFileKind(HostPath) == nullptr) return false;
  SayNotAFile(DosPath, HostPath);
  errno = ERR_NOT_A_FILE;
  return true;
}

// A fresh temporary file for DosTarget, opened for writing (and reading, Plus) as a binary
// or DOS text stream. It is made beside the name, or with FollowLink beside the file a
// symlink at the name leads to; DosTemp gets a path the DOS layer takes for it (its host
// path when it is beside a link's target, which may be on no drive at all).
FILE* MakeTemp(const char* DosTarget, bool FollowLink, bool Plus, bool Text, std::string& HostTemp,
               std::string& DosTemp) {
  std::string DosFolder, Name;
  SplitFolderName(DosTarget, DosFolder, Name);
  std::string HostFolder, HostTarget, Real;
  // (A link to nowhere gets its file beside the name, and the rename refuses it later.)
  const bool Linked = FollowLink && ResolvePath(DosTarget, HostTarget) &&
                      RealTarget(HostTarget, Real) && Real != HostTarget;
  if (Linked) {
    HostFolder = FolderOf(Real);
  } else {
    // A bare name's folder resolves as the name itself would, so that a run kept on its
    // drives makes no file in the host's current folder.
    if (!ResolvePath(DosFolder.empty() ? "." : DosFolder.c_str(), HostFolder)) {
      errno = ENOENT;
      return nullptr;
    }
    if (DosFolder.empty()) HostFolder.clear();  // the current folder, as before
  }
  const int Fd = CreateFreshFile(HostFolder, TempPrefix, TempSuffix, Plus, HostTemp);
  if (Fd < 0) return nullptr;
  FILE* F = StreamOnFd(Fd, 'w', Plus, Text);
  if (F == nullptr) {
    const int Err = errno;
    unlink(HostTemp.c_str());
    ForgetOwnTemp(HostTemp);
    errno = Err;
    return nullptr;
  }
  const std::string TempName = HostTemp.substr(HostTemp.find_last_of('/') + 1);  // npos + 1: 0
  DosTemp = Linked ? HostTemp : DosFolder + TempName;
  return F;
}

// Renames the finished HostTemp over DosTarget, or over the file a symlink there leads to;
// Folder gets the folder the rename was made in. False with errno set: the target is as
// it was, and HostTemp still there.
bool RenameOver(const std::string& HostTemp, const char* DosTarget, bool KeepMode, bool KeepOwner,
                std::string& Folder) {
  std::string HostTarget, Real;
  if (!ResolvePath(DosTarget, HostTarget)) {
    errno = ENOENT;
    return false;
  }
  if (!RealTarget(HostTarget, Real) || RefusedAsNotAFile(DosTarget, HostTarget)) return false;
  Folder = FolderOf(Real);
  if (RenameKeepingMode(HostTemp, Real, KeepMode, KeepOwner)) return true;
  return errno == EXDEV && MoveAcrossDisks(HostTemp, Real, KeepMode, KeepOwner);
}

ReplaceFaultHook FaultHook = nullptr;

// True when the test seam makes Step fail; errno is then set as the host would set it.
bool FaultAt(ReplaceStep Step) {
  if (FaultHook == nullptr || !FaultHook(Step)) return false;
  errno = Step == ReplaceStep::Write ? ENOSPC : EIO;
  return true;
}

// Syncs Folder, where a rename has just put the file Shown names. The rename is done and
// nothing can take it back; but until the folder is on the disk a power cut may, and
// whoever relies on the file must know.
bool SyncedAfterRename(const std::string& Folder, const std::string& Shown) {
  if (!FaultAt(ReplaceStep::SyncFolder) && SyncFolder(Folder)) return true;
  HostMessage(Shown +
              " is in place, but may not survive a power cut (the folder could not be synced: " +
              std::strerror(errno) + ")");
  return false;
}

// A DOS path and the host path of the file it names, for a line on standard error.
std::string BothNames(const char* DosPath, const std::string& HostPath) {
  return HostPath.empty() || HostPath == DosPath ? DosPath
                                                 : std::string(DosPath) + " (" + HostPath + ")";
}

}  // namespace

FILE* DosCreateTemp(const char* DosTarget, const char* Mode, std::string& DosTempPath) {
  DosTempPath.clear();
  if (DosTarget == nullptr || Mode == nullptr || Mode[0] != 'w') {
    errno = EINVAL;
    return nullptr;
  }
  std::string Host;
  return MakeTemp(DosTarget, false, std::strchr(Mode, '+') != nullptr,
                  std::strchr(Mode, 't') != nullptr, Host, DosTempPath);
}

int DosReplaceFile(const char* DosTemp, const char* DosTarget, bool KeepMode) {
  std::string HostTemp, Folder;
  if (!ResolvePath(DosTemp, HostTemp)) return -1;
  return RenameOver(HostTemp, DosTarget, KeepMode, KeepMode, Folder) ? 0 : -1;
}

int DosLinkTemp(const char* DosSource, std::string& DosTempPath) {
  DosTempPath.clear();
  std::string HostSource;
  if (DosSource == nullptr || !ResolvePath(DosSource, HostSource)) return -1;
  std::string DosFolder, Name;
  SplitFolderName(DosSource, DosFolder, Name);
  std::string HostFolder;
  if (!DosFolder.empty() && !ResolvePath(DosFolder.c_str(), HostFolder)) return -1;
  RemoveStaleTemps(HostFolder);
  for (int Try = 0; Try < 100; ++Try) {
    std::string TmpName = FreshName(TempPrefix, TempSuffix);
    std::string Host = JoinPath(HostFolder, TmpName);
    // The new name never exists beforehand (link refuses one that does), and a symlinked
    // source gives the name of the file it points to, not of the link.
    FatalSignalsHeld Held;  // made and noted as one step: a kill leaves no second name
    if (linkat(AT_FDCWD, HostSource.c_str(), AT_FDCWD, Host.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      RememberOwnTemp(Host);
      DosTempPath = DosFolder + TmpName;
      return 0;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

int DosRename(const char* From, const char* To) {
  std::string HostFrom, HostTo;
  if (!ResolvePath(From, HostFrom) || !ResolvePath(To, HostTo)) return -1;
  if (RefusedAsNotAFile(To, HostTo)) return -1;
  if (rename(HostFrom.c_str(), HostTo.c_str()) != 0) return -1;
  ForgetOwnTemp(HostFrom);
  return 0;
}

int DosRemove(const char* DosPath) {
  std::string Host;
  if (!ResolvePath(DosPath, Host)) return -1;
  // Forgotten only once gone: a kill in between still takes a temporary file away.
  const bool Gone = unlink(Host.c_str()) == 0;
  if (Gone || errno == ENOENT) ForgetOwnTemp(Host);
  return Gone ? 0 : -1;
}

bool SyncFolderOf(const char* DosPath) {
  std::string Host, Real;
  if (!ResolvePath(DosPath, Host)) return true;  // nothing there was renamed
  const std::string Shown = BothNames(DosPath, Host);
  if (!SyncedAfterRename(FolderOf(Host), Shown)) return false;
  // A file replaced through a link was renamed where the link leads.
  if (RealTarget(Host, Real) && Real != Host && FolderOf(Real) != FolderOf(Host))
    return SyncedAfterRename(FolderOf(Real), Shown);
  return true;
}

// ===================================================================== one file written whole ===

FileReplacement::~FileReplacement() { Abandon(); }

bool FileReplacement::RefusedTarget(const std::string& HostFile, int Fd, bool OnlyWritable) {
  struct stat Old {};
  if (stat(HostFile.c_str(), &Old) != 0 || !S_ISREG(Old.st_mode)) return false;  // none to keep
  if (OnlyWritable) {
    Refused = WhyNotWritable(HostFile);
    if (!Refused.empty()) {
      errno = EACCES;
      return true;
    }
  }
  if (Fd < 0) return false;
  if (const int Err = GiveOwnerOf(Fd, HostFile, Old)) {
    Refused = OwnerNotGivenText(Old);
    errno = Err;
    return true;
  }
  return false;
}

bool FileReplacement::Begin(const char* DosTarget, const WholeFileOptions& Opt) {
  Abandon();
  Refused.clear();
  Placed = false;
  if (DosTarget == nullptr) {
    errno = EINVAL;
    return false;
  }
  if (FaultAt(ReplaceStep::Create)) return false;
  // The file the new one is to replace: a link's target (a link to nowhere has none).
  std::string Named, Real;
  if (!ResolvePath(DosTarget, Named) || !RealTarget(Named, Real)) Real.clear();
  if (!Real.empty() && RefusedTarget(Real, -1, Opt.OnlyWritable)) return false;
  File = MakeTemp(DosTarget, true, false, Opt.Text, HostTemp, DosTemp);
  if (File == nullptr) return false;
  if (!Real.empty() && Opt.KeepOwner && RefusedTarget(Real, StreamFd(File), false)) {
    Abandon();
    return false;
  }
  Target = DosTarget;
  Options = Opt;
  return true;
}

bool FileReplacement::BeginHost(const std::string& HostFile, const char* Prefix, unsigned ModeIfNew,
                                bool OnlyWritable) {
  Abandon();
  Refused.clear();
  Placed = false;
  if (FaultAt(ReplaceStep::Create)) return false;
  if (RefusedTarget(HostFile, -1, OnlyWritable)) return false;
  struct stat Old {};
  NewMode = stat(HostFile.c_str(), &Old) == 0 ? -1 : static_cast<int>(ModeIfNew);
  const int Fd = CreateFreshFile(FolderOf(HostFile), Prefix, "", false, HostTemp);
  if (Fd < 0) return false;
  File = StreamOnFd(Fd, 'w', false, false);
  if (File == nullptr || RefusedTarget(HostFile, Fd, false)) {
    Abandon();
    return false;
  }
  HostTarget = HostFile;
  DosTemp = HostTemp;
  return true;
}

bool FileReplacement::Commit() {
  if (File == nullptr) {
    errno = EINVAL;
    return false;
  }
  // A write that failed has left the stream's error (and errno as the host set it).
  bool Ok = std::ferror(File) == 0 && !FaultAt(ReplaceStep::Write);
  if (Ok && NewMode >= 0) {
    const mode_t Mask = umask(0);
    umask(Mask);
    Ok = fchmod(StreamFd(File), static_cast<mode_t>(NewMode) & ~Mask) == 0;
  }
  if (Ok && (FaultAt(ReplaceStep::Commit) || CommitStream(File) != 0)) Ok = false;
  const int Err = errno;
  Ok = std::fclose(File) == 0 && Ok;
  File = nullptr;
  if (!Ok) {
    Abandon();
    errno = Err;
    return false;
  }
  Committed = true;
  return true;
}

bool FileReplacement::PutInPlace() {
  Placed = false;
  if (!Committed) {
    errno = EINVAL;
    return false;
  }
  std::string Folder;  // where the rename was made
  bool Ok = !FaultAt(ReplaceStep::Rename);
  if (Ok && Target.empty()) {
    Ok = RenameKeepingMode(HostTemp, HostTarget);
    Folder = FolderOf(HostTarget);
  } else if (Ok) {
    Ok = RenameOver(HostTemp, Target.c_str(), Options.KeepMode, Options.KeepOwner, Folder);
  }
  if (!Ok) {
    const int Err = errno;
    Abandon();
    errno = Err;
    return false;
  }
  const bool Sync = Options.SyncFolder;
  const std::string Shown =
      Target.empty() ? HostTarget : BothNames(Target.c_str(), DosHostPath(Target.c_str()));
  Clear();
  // A folder that cannot be synced leaves the file in place, new: there is nothing to undo,
  // but the caller must not count on it.
  if (!Sync || SyncedAfterRename(Folder, Shown)) return true;
  Placed = true;
  return false;
}

std::string FileReplacement::Release() {
  if (!Committed) return "";
  std::string Path = DosTemp;
  Clear();  // still noted as the program's own: a fatal signal takes it away
  return Path;
}

bool FileReplacement::Abandon() {
  const int Err = errno;
  if (File != nullptr) std::fclose(File);
  bool Gone = true;
  if (!HostTemp.empty()) {
    // Forgotten only once gone: a kill in between still takes it away.
    Gone = unlink(HostTemp.c_str()) == 0 || errno == ENOENT;
    if (Gone) ForgetOwnTemp(HostTemp);
  }
  Clear();
  errno = Err;
  return Gone;
}

void FileReplacement::Clear() {
  File = nullptr;
  Committed = false;
  NewMode = -1;
  Target.clear();
  HostTarget.clear();
  HostTemp.clear();
  DosTemp.clear();
  Options = {};
}

int DosWriteWhole(const char* DosTarget, const void* Bytes, size_t Len,
                  const WholeFileOptions& Opt) {
  FileReplacement New;
  if (!New.Begin(DosTarget, Opt)) return -1;
  if (Len > 0 && std::fwrite(Bytes, 1, Len, New.Stream()) != Len) return -1;
  if (New.Commit() && New.PutInPlace()) return 0;
  return New.InPlace() ? WRITTEN_UNSYNCED : -1;
}

int DosWriteWhole(const char* DosTarget, const std::function<bool(FILE* Out)>& Write,
                  const WholeFileOptions& Opt) {
  FileReplacement New;
  if (!New.Begin(DosTarget, Opt) || !Write(New.Stream())) return -1;
  if (New.Commit() && New.PutInPlace()) return 0;
  return New.InPlace() ? WRITTEN_UNSYNCED : -1;
}

ReplaceFaultHook SetReplaceFaultHook(ReplaceFaultHook Hook) {
  const ReplaceFaultHook Was = FaultHook;
  FaultHook = Hook;
  return Was;
}

}  // namespace plat
