// Host files as they stand: whole-file reads, replacement in one step, and the host-path
// pieces under the DOS file system.
#include "platform/dos/HostFile.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/DosPaths.h"
#include "platform/dos/DosPreflight.h"
#include "platform/dos/DosReplace.h"
#include "platform/dos/DosStreams.h"
#include "platform/dos/FixedText.h"
#include "platform/dos/HostMessage.h"

namespace plat {

namespace {

bool Fail(std::string& Why) {
  Why = std::strerror(errno);
  return false;
}

std::string LargerThan(size_t MaxBytes) {
  return "larger than " + std::to_string(MaxBytes >> 20) + " MB";
}

bool ReadAllFrom(int Fd, std::string& Bytes, std::string& Why, size_t MaxBytes) {
  char Buf[65536];
  for (;;) {
    long N = ReadSome(Fd, Buf, sizeof Buf);
    if (N < 0) return Fail(Why);
    if (N == 0) return true;
    if (static_cast<size_t>(N) > MaxBytes - Bytes.size()) {
      // Refused before it is all in memory: a file of any size must not use it all up.
      Bytes.clear();
      Why = LargerThan(MaxBytes);
      errno = ERR_PAST_BOUND;
      return false;
    }
    Bytes.append(Buf, static_cast<size_t>(N));
  }
}

}  // namespace

// ===================================================================== descriptors ===

bool WriteAll(int Fd, const char* Buf, size_t Size) {
  while (Size > 0) {
    ssize_t N = write(Fd, Buf, Size);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) return false;
    if (N == 0) {
      errno = ENOSPC;
      return false;
    }
    Buf += N;
    Size -= static_cast<size_t>(N);
  }
  return true;
}

long ReadSome(int Fd, char* Buf, size_t Size) {
  ssize_t N;
  do N = read(Fd, Buf, Size);
  while (N < 0 && errno == EINTR);
  return static_cast<long>(N);
}

// ===================================================================== paths and folders ===

std::string FolderOf(const std::string& HostPath) {
  size_t Cut = HostPath.find_last_of('/');
  if (Cut == std::string::npos) return ".";
  return Cut == 0 ? "/" : HostPath.substr(0, Cut);
}

bool MakeFolders(const std::string& HostPath) {
  struct stat St {};
  if (stat(HostPath.c_str(), &St) == 0) return S_ISDIR(St.st_mode);
  for (size_t i = 1; i <= HostPath.size(); ++i) {
    if (i < HostPath.size() && HostPath[i] != '/') continue;
    if (mkdir(HostPath.substr(0, i).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return stat(HostPath.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

namespace {

bool ReadOnlyMarked = false;  // see SetHostPathReadOnly
dev_t ReadOnlyDev = 0;
ino_t ReadOnlyIno = 0;

}  // namespace

bool MarkedReadOnly(const std::string& HostPath) {
  struct stat St {};
  return ReadOnlyMarked && stat(HostPath.c_str(), &St) == 0 && St.st_dev == ReadOnlyDev &&
         St.st_ino == ReadOnlyIno;
}

void SetHostPathReadOnly(const std::string& HostPath) {
  struct stat St {};
  ReadOnlyMarked = !HostPath.empty() && stat(HostPath.c_str(), &St) == 0;
  ReadOnlyDev = St.st_dev;
  ReadOnlyIno = St.st_ino;
}

bool HostMayWrite(const std::string& HostPath, int Also) {
  return !MarkedReadOnly(HostPath) && access(HostPath.c_str(), W_OK | Also) == 0;
}

bool CanMakeIn(const std::string& Folder) {
  std::string F = Folder;
  while (!F.empty()) {
    struct stat St {};
    if (stat(F.c_str(), &St) == 0) return S_ISDIR(St.st_mode) && HostMayWrite(F, X_OK);
    if (F == "/") return false;
    F = FolderOf(F);
  }
  return false;
}

bool RealTarget(const std::string& HostPath, std::string& Real) {
  struct stat St {};
  if (lstat(HostPath.c_str(), &St) == 0 && S_ISLNK(St.st_mode)) {
    char Buf[PATH_MAX];
    if (realpath(HostPath.c_str(), Buf) == nullptr) return false;
    Real = Buf;
    return true;
  }
  Real = HostPath;
  return true;
}

bool SyncFolder(const std::string& Folder) {
  int Fd = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) return false;
  const bool Ok = fsync(Fd) == 0;
  const int Err = errno;
  close(Fd);
  errno = Err;
  return Ok;
}

std::string ProgramFolder() {
  char Buf[PATH_MAX];
  ssize_t N = readlink("/proc/self/exe", Buf, sizeof Buf - 1);
  if (N <= 0) return "";
  std::string Exe(Buf, static_cast<size_t>(N));
  if (Exe.find('/') == std::string::npos) return "";
  return FolderOf(Exe);
}

bool HostIsFile(const std::string& HostPath) {
  struct stat St {};
  return stat(HostPath.c_str(), &St) == 0 && S_ISREG(St.st_mode);
}

// A drive mapped onto a relative folder (TICKWELL_DRIVE_D=tw) means that folder as seen
// from where the user started us: it must not move when we change folders, neither here
// nor in the programs started from the new folder, which take the mapping from the
// environment.
int ChangeHostFolder(const std::string& HostPath) {
  char Cwd[PATH_MAX];
  const bool HaveCwd = getcwd(Cwd, sizeof Cwd) != nullptr;
  for (char Letter = 'A'; Letter <= 'Z'; ++Letter) {
    char Name[] = "TICKWELL_DRIVE_A";
    Name[sizeof Name - 2] = Letter;
    const char* Val = std::getenv(Name);
    if (Val == nullptr || Val[0] == '\0' || Val[0] == '/') continue;
    if (!HaveCwd) return -1;
    const std::string Pinned = std::string(Cwd) + "/" + Val;
    if (setenv(Name, Pinned.c_str(), 1) != 0) return -1;
    SetDriveMap(Letter, Pinned);
  }
  return chdir(HostPath.c_str()) == 0 ? 0 : -1;
}

// ===================================================================== only files ===

int OpenOnlyFile(const std::string& HostPath, int Flags, unsigned Mode) {
  // Looked at first, so that a device is not even opened (opening some does something);
  // the open itself does not wait (a FIFO with nobody at its other end), and what it
  // opened is looked at again, in case another file was put at the name in between.
  struct stat St {};
  if (stat(HostPath.c_str(), &St) == 0 && !S_ISREG(St.st_mode)) {
    errno = ERR_NOT_A_FILE;
    return -1;
  }
  const int Fd = open(HostPath.c_str(), Flags | O_NONBLOCK | O_NOCTTY, static_cast<mode_t>(Mode));
  if (Fd < 0) {
    // A FIFO put there since, with no reader at its other end.
    if (errno == ENXIO && NotAFileKind(HostPath) != nullptr) errno = ERR_NOT_A_FILE;
    return -1;
  }
  const bool File = fstat(Fd, &St) == 0 && S_ISREG(St.st_mode);
  const int FdFlags = File ? fcntl(Fd, F_GETFL) : -1;
  if (!File || FdFlags < 0 || fcntl(Fd, F_SETFL, FdFlags & ~O_NONBLOCK) != 0) {
    const int Err = File ? errno : ERR_NOT_A_FILE;
    close(Fd);
    errno = Err;
    return -1;
  }
  return Fd;
}

FatalSignalsHeld::FatalSignalsHeld() {
  sigset_t Set;
  sigemptyset(&Set);
  for (int Sig : {SIGHUP, SIGINT, SIGTERM, SIGQUIT}) sigaddset(&Set, Sig);
  pthread_sigmask(SIG_BLOCK, &Set, &Saved);
}

FatalSignalsHeld::~FatalSignalsHeld() { pthread_sigmask(SIG_SETMASK, &Saved, nullptr); }

// ===================================================================== fresh files ===

bool RenameKeepingMode(const std::string& HostTemp, const std::string& HostTarget, bool LendMode,
                       bool LendOwner) {
  struct stat Old {};
  if ((LendMode || LendOwner) && stat(HostTarget.c_str(), &Old) == 0) {
    // No owner is ever changed: a new file that cannot have the former one's is not put in
    // its place.
    const int Fd = LendOwner ? open(HostTemp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
    const int Err = !LendOwner ? 0 : Fd < 0 ? errno : GiveOwnerOf(Fd, HostTarget, Old);
    if (Fd >= 0) close(Fd);
    if (Err != 0) {
      errno = Err;
      return false;
    }
    if (LendMode && chmod(HostTemp.c_str(), Old.st_mode & 07777) != 0) return false;
  }
  if (rename(HostTemp.c_str(), HostTarget.c_str()) != 0) return false;
  ForgetOwnTemp(HostTemp);
  return true;
}

// ===================================================================== whole files ===

namespace {

bool ReadWhole(const std::string& HostPath, std::string& Bytes, std::string& Why, bool* NoFile,
               bool OnlyFile, size_t MaxBytes) {
  Bytes.clear();
  if (NoFile != nullptr) *NoFile = false;
  int Fd = OnlyFile ? OpenOnlyFile(HostPath, O_RDONLY | O_CLOEXEC, 0)
                    : open(HostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) {
    if (NoFile != nullptr) *NoFile = errno == ENOENT;
    if (errno == ERR_NOT_A_FILE) {
      const char* Kind = NotAFileKind(HostPath);
      Why = std::string("it is ") + (Kind != nullptr ? Kind : "not a regular file") +
            ", not a regular file";
      return false;
    }
    return Fail(Why);
  }
  struct stat St {};
  if (fstat(Fd, &St) == 0 && S_ISDIR(St.st_mode)) {
    close(Fd);
    errno = EISDIR;
    return Fail(Why);
  }
  // Refused by its size before a byte is read; and, should the size not be what the file
  // holds, as soon as the reading passes the bound.
  int64_t Size = -1;
  bool Ok = false;
  if (S_ISREG(St.st_mode) && static_cast<uint64_t>(St.st_size) > MaxBytes) {
    Size = static_cast<int64_t>(St.st_size);
    Why = LargerThan(MaxBytes);
    errno = ERR_PAST_BOUND;
  } else {
    Ok = ReadAllFrom(Fd, Bytes, Why, MaxBytes);
  }
  const int Err = errno;
  close(Fd);
  if (!Ok && OnlyFile && Err == ERR_PAST_BOUND) HostSayPastBound(HostPath, Size);
  errno = Err;
  return Ok;
}

}  // namespace

bool ReadHostFile(const std::string& HostPath, std::string& Bytes, std::string& Why, bool* NoFile,
                  size_t MaxBytes) {
  return ReadWhole(HostPath, Bytes, Why, NoFile, false, MaxBytes);
}

bool ReadHostOnlyFile(const std::string& HostPath, std::string& Bytes, std::string& Why,
                      bool* NoFile) {
  return ReadWhole(HostPath, Bytes, Why, NoFile, true, MaxFixedTextBytes);
}

bool ReadStdIn(std::string& Bytes, std::string& Why, size_t MaxBytes) {
  Bytes.clear();
  return ReadAllFrom(0, Bytes, Why, MaxBytes);
}

HostWrite PutHostFile(const std::string& HostPath, const std::string& Bytes,
                      const HostWriteOptions& Opt, std::string& Why) {
  std::string Target = HostPath;
  if (Opt.FollowLink && !RealTarget(HostPath, Target)) {
    Fail(Why);
    return HostWrite::Failed;
  }
  struct stat Old {};
  if (stat(Target.c_str(), &Old) == 0 && !S_ISREG(Old.st_mode)) {
    Why = "not a plain file";
    return HostWrite::Failed;
  }
  FileReplacement New;
  if (New.BeginHost(Target, ".tickwell-", Opt.ModeIfNew, Opt.OnlyWritable) &&
      std::fwrite(Bytes.data(), 1, Bytes.size(), New.Stream()) == Bytes.size() && New.Commit() &&
      New.PutInPlace())
    return HostWrite::Done;
  if (New.InPlace()) {
    Why = "its folder could not be synced";
    return HostWrite::Unsynced;
  }
  if (!New.Refusal().empty())
    Why = "it " + New.Refusal();
  else
    Fail(Why);
  return HostWrite::Failed;
}

bool ReplaceHostFile(const std::string& HostPath, const std::string& Bytes, unsigned ModeIfNew,
                     bool FollowLink, std::string& Why) {
  return PutHostFile(HostPath, Bytes, {.ModeIfNew = ModeIfNew, .FollowLink = FollowLink}, Why) ==
         HostWrite::Done;
}

bool WriteHostFile(const std::string& HostPath, const std::string& Bytes, std::string& Why) {
  return PutHostFile(HostPath, Bytes, {}, Why) == HostWrite::Done;
}

}  // namespace plat
