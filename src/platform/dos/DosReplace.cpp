// Temporary files of the program's own beside the files they are to replace, and the
// renames that put them in place.
#include "platform/dos/DosReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/DosPaths.h"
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
bool MoveAcrossDisks(const std::string& HostTemp, const std::string& HostTarget, bool KeepMode) {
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
  Ok = Ok && RenameKeepingMode(Near, HostTarget, KeepMode);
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

}  // namespace

FILE* DosCreateTemp(const char* DosTarget, const char* Mode, std::string& DosTempPath) {
  DosTempPath.clear();
  if (DosTarget == nullptr || Mode == nullptr || Mode[0] != 'w') {
    errno = EINVAL;
    return nullptr;
  }
  bool Plus = std::strchr(Mode, '+') != nullptr;
  bool Text = std::strchr(Mode, 't') != nullptr;
  std::string DosFolder, Name;
  SplitFolderName(DosTarget, DosFolder, Name);
  // A bare name's folder resolves as the name itself would, so that a run kept on its
  // drives makes no file in the host's current folder.
  std::string HostFolder;
  if (!ResolvePath(DosFolder.empty() ? "." : DosFolder.c_str(), HostFolder)) {
    errno = ENOENT;
    return nullptr;
  }
  if (DosFolder.empty()) HostFolder.clear();  // the current folder, as before
  std::string Host;
  int Fd = CreateFreshFile(HostFolder, TempPrefix, TempSuffix, Plus, Host);
  if (Fd < 0) return nullptr;
  FILE* F = StreamOnFd(Fd, 'w', Plus, Text);
  if (F == nullptr) {
    unlink(Host.c_str());
    ForgetOwnTemp(Host);
    return nullptr;
  }
  DosTempPath = DosFolder + Host.substr(Host.find_last_of('/') + 1);  // npos + 1 is 0
  return F;
}

int DosReplaceFile(const char* DosTemp, const char* DosTarget, bool KeepMode) {
  std::string HostTemp, HostTarget;
  if (!ResolvePath(DosTemp, HostTemp) || !ResolvePath(DosTarget, HostTarget)) return -1;
  // A symlinked target keeps its link: the file it points to is replaced.
  std::string Real;
  if (!RealTarget(HostTarget, Real)) return -1;
  if (RefusedAsNotAFile(DosTarget, HostTarget)) return -1;
  if (RenameKeepingMode(HostTemp, Real, KeepMode)) return 0;
  return errno == EXDEV && MoveAcrossDisks(HostTemp, Real, KeepMode) ? 0 : -1;
}

int DosLinkTemp(const char* DosSource, std::string& DosTempPath) {
  DosTempPath.clear();
  std::string HostSource;
  if (DosSource == nullptr || !ResolvePath(DosSource, HostSource)) return -1;
  std::string DosFolder, Name;
  SplitFolderName(DosSource, DosFolder, Name);
  std::string HostFolder;
  if (!DosFolder.empty() && !ResolvePath(DosFolder.c_str(), HostFolder)) return -1;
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

void SyncFolderOf(const char* DosPath) {
  std::string Host;
  if (!ResolvePath(DosPath, Host)) return;
  SyncFolder(FolderOf(Host));
}

}  // namespace plat
