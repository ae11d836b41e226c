// File and folder questions on DOS paths, answered by the host's stat.
#include "platform/dos/DosFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/dos/DosPaths.h"

namespace plat {

namespace {

// A name its folder's reading did not hold is not asked for again.
bool StatOf(const char* DosPath, struct stat& St) {
  if (DosPath == nullptr) return false;
  std::string Host;
  bool Absent = false;
  return ResolvePath(DosPath, Host, Absent) && !Absent && stat(Host.c_str(), &St) == 0;
}

}  // namespace

bool DosIsDir(const char* DosPath) {
  struct stat St {};
  return StatOf(DosPath, St) && S_ISDIR(St.st_mode);
}

bool DosIsFile(const char* DosPath) {
  struct stat St {};
  return StatOf(DosPath, St) && S_ISREG(St.st_mode);
}

bool DosSameFile(const char* DosA, const char* DosB) {
  struct stat A {};
  struct stat B {};
  return StatOf(DosA, A) && StatOf(DosB, B) && A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

bool DosIsHostFile(const char* DosPath, const char* HostPath) {
  struct stat A {};
  struct stat B {};
  return HostPath != nullptr && StatOf(DosPath, A) && stat(HostPath, &B) == 0 &&
         A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

int DosRmdir(const char* DosPath) {
  std::string Host = DosPath ? DosHostPath(DosPath) : std::string();
  if (Host.empty()) return -1;
  return rmdir(Host.c_str()) == 0 ? 0 : -1;
}

int DosSetCopyMode(const char* DosCopy, const char* DosFrom) {
  struct stat From {};
  if (!StatOf(DosFrom, From)) return -1;
  std::string Host = DosHostPath(DosCopy);
  if (Host.empty()) return -1;
  // The copies are the user's own files, and nobody else's business: the data file holds
  // personal notes.
  mode_t Mode = static_cast<mode_t>((From.st_mode & 0700) | 0600);
  return chmod(Host.c_str(), Mode) == 0 ? 0 : -1;
}

}  // namespace plat
