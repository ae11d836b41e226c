#include "platform/HostFile.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/DosFs.h"

namespace plat {

namespace {

bool Fail(std::string& Why) {
  Why = std::strerror(errno);
  return false;
}

bool WriteAllTo(int Fd, const std::string& Bytes) {
  size_t Done = 0;
  while (Done < Bytes.size()) {
    ssize_t N = write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) return false;
    if (N == 0) {
      errno = ENOSPC;
      return false;
    }
    Done += static_cast<size_t>(N);
  }
  return true;
}

bool ReadAllFrom(int Fd, std::string& Bytes, std::string& Why) {
  char Buf[65536];
  for (;;) {
    ssize_t N = read(Fd, Buf, sizeof Buf);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) return Fail(Why);
    if (N == 0) return true;
    Bytes.append(Buf, static_cast<size_t>(N));
  }
}

std::string FolderOf(const std::string& Path) {
  size_t Cut = Path.find_last_of('/');
  if (Cut == std::string::npos) return ".";
  return Cut == 0 ? "/" : Path.substr(0, Cut);
}

}  // namespace

std::string ProgramFolder() {
  char Buf[PATH_MAX];
  ssize_t N = readlink("/proc/self/exe", Buf, sizeof Buf - 1);
  if (N <= 0) return "";
  std::string Exe(Buf, static_cast<size_t>(N));
  size_t Cut = Exe.find_last_of('/');
  if (Cut == std::string::npos) return "";
  return Cut == 0 ? "/" : Exe.substr(0, Cut);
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

bool ReadHostFile(const std::string& HostPath, std::string& Bytes, std::string& Why) {
  Bytes.clear();
  int Fd = open(HostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return Fail(Why);
  struct stat St {};
  if (fstat(Fd, &St) == 0 && S_ISDIR(St.st_mode)) {
    close(Fd);
    errno = EISDIR;
    return Fail(Why);
  }
  const bool Ok = ReadAllFrom(Fd, Bytes, Why);
  close(Fd);
  return Ok;
}

bool ReadStdIn(std::string& Bytes, std::string& Why) {
  Bytes.clear();
  return ReadAllFrom(0, Bytes, Why);
}

bool WriteHostFile(const std::string& HostPath, const std::string& Bytes, std::string& Why) {
  std::string Target = HostPath;
  // A symlink keeps its link: the file it points to is the one replaced.
  struct stat Link {};
  if (lstat(Target.c_str(), &Link) == 0 && S_ISLNK(Link.st_mode)) {
    char Real[PATH_MAX];
    if (realpath(Target.c_str(), Real) == nullptr) return Fail(Why);
    Target = Real;
  }
  struct stat Old {};
  const bool HadOld = stat(Target.c_str(), &Old) == 0;
  if (HadOld && !S_ISREG(Old.st_mode)) {
    Why = "not a plain file";
    return false;
  }
  const std::string Folder = FolderOf(Target);
  static const char Digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int Try = 0; Try < 100; ++Try) {
    unsigned char Rand[6] = {};
    if (getrandom(Rand, sizeof Rand, 0) != static_cast<ssize_t>(sizeof Rand)) {
      unsigned Mix = static_cast<unsigned>(getpid()) * 2654435761u + static_cast<unsigned>(Try);
      for (unsigned char& R : Rand) R = static_cast<unsigned char>(Mix >>= 4);
    }
    std::string Tmp = Folder + "/.tickwell-";
    for (unsigned char R : Rand) Tmp += Digits[R % 36];
    int Fd = open(Tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (Fd < 0) {
      if (errno == EEXIST) continue;
      return Fail(Why);
    }
    bool Ok = WriteAllTo(Fd, Bytes) && fsync(Fd) == 0;
    if (Ok && HadOld) Ok = fchmod(Fd, Old.st_mode & 07777) == 0;
    int Err = errno;
    Ok = close(Fd) == 0 && Ok;
    if (Ok && rename(Tmp.c_str(), Target.c_str()) == 0) {
      int Dir = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (Dir >= 0) {
        fsync(Dir);
        close(Dir);
      }
      return true;
    }
    if (Ok) Err = errno;
    unlink(Tmp.c_str());
    errno = Err;
    return Fail(Why);
  }
  errno = EEXIST;
  return Fail(Why);
}

}  // namespace plat
