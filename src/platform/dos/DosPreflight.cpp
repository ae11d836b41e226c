// Write checks on DOS paths, answered by the host's access rules for this user.
#include "platform/dos/DosPreflight.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "platform/dos/DosPaths.h"
#include "platform/dos/HostFile.h"
#include "platform/dos/HostMessage.h"

namespace plat {

namespace {

bool FolderTakesFiles(const std::string& Folder) {
  struct stat St {};
  return stat(Folder.c_str(), &St) == 0 && S_ISDIR(St.st_mode) && HostMayWrite(Folder, X_OK);
}

}  // namespace

bool DosCanWrite(const char* DosPath) {
  std::string Host = DosHostPath(DosPath);
  if (Host.empty()) return false;
  struct stat Link {};
  if (lstat(Host.c_str(), &Link) != 0) return FolderTakesFiles(FolderOf(Host));
  char Real[PATH_MAX];
  if (realpath(Host.c_str(), Real) == nullptr) return false;  // a link to nowhere
  struct stat St {};
  if (stat(Real, &St) != 0) return false;
  if (S_ISDIR(St.st_mode)) return FolderTakesFiles(Real);
  return S_ISREG(St.st_mode) && HostMayWrite(Real) && FolderTakesFiles(FolderOf(Real));
}

bool DosCanRead(const char* DosPath) {
  std::string Host = DosHostPath(DosPath);
  struct stat St {};
  return !Host.empty() && stat(Host.c_str(), &St) == 0 && S_ISREG(St.st_mode) &&
         access(Host.c_str(), R_OK) == 0;
}

const char* DosUnfitKind(const char* DosPath) {
  std::string Host = DosHostPath(DosPath);
  struct stat Link {};
  if (Host.empty() || lstat(Host.c_str(), &Link) != 0) return nullptr;
  struct stat St {};
  if (stat(Host.c_str(), &St) != 0) return "a link to nowhere";
  return NotAFileKind(Host);
}

void DosSayNotAFile(const char* DosPath) {
  std::string Host = DosHostPath(DosPath);
  if (!Host.empty() && NotAFileKind(Host) != nullptr) SayNotAFile(DosPath, Host);
}

}  // namespace plat
