// Write checks on DOS paths, answered by the host's access rules for this user.
#include "platform/dos/DosCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "platform/dos/DosFs.h"
#include "platform/dos/HostFile.h"

namespace plat {

namespace {

bool FolderTakesFiles(const std::string& Folder) {
  struct stat St {};
  return stat(Folder.c_str(), &St) == 0 && S_ISDIR(St.st_mode) &&
         access(Folder.c_str(), W_OK | X_OK) == 0;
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
  return access(Real, W_OK) == 0 && FolderTakesFiles(FolderOf(Real));
}

}  // namespace plat
