// Whole host text files: read at once, replaced in one step.
#include "platform/HostText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace plat {

namespace {

bool WriteAllFd(int Fd, const std::string& Text) {
  size_t Done = 0;
  while (Done < Text.size()) {
    ssize_t N = write(Fd, Text.data() + Done, Text.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return false;
    Done += static_cast<size_t>(N);
  }
  return true;
}

}  // namespace

// 1 when read, 0 when there is no such file, -1 when it cannot be read.
int ReadHostFile(const std::string& Path, std::string& Text) {
  Text.clear();
  int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return errno == ENOENT ? 0 : -1;
  char Buf[8192];
  for (;;) {
    ssize_t N = read(Fd, Buf, sizeof Buf);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) {
      close(Fd);
      return -1;
    }
    if (N == 0) break;
    Text.append(Buf, static_cast<size_t>(N));
  }
  close(Fd);
  return 1;
}

std::string FolderOf(const std::string& Path) {
  size_t Slash = Path.find_last_of('/');
  if (Slash == std::string::npos) return ".";
  return Slash == 0 ? "/" : Path.substr(0, Slash);
}

// The file a write of Path lands in: a symlink's target, else Path itself.
bool RealTarget(const std::string& Path, std::string& Real) {
  struct stat St {};
  if (lstat(Path.c_str(), &St) == 0 && S_ISLNK(St.st_mode)) {
    char Buf[PATH_MAX];
    if (realpath(Path.c_str(), Buf) == nullptr) return false;
    Real = Buf;
    return true;
  }
  Real = Path;
  return true;
}

bool MakeFolders(const std::string& Path) {
  struct stat St {};
  if (stat(Path.c_str(), &St) == 0) return S_ISDIR(St.st_mode);
  for (size_t i = 1; i <= Path.size(); ++i) {
    if (i < Path.size() && Path[i] != '/') continue;
    if (mkdir(Path.substr(0, i).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return stat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

// Puts Text in place of Path in one step. An existing file lends its mode and owner; a
// new one gets ModeIfNew less the umask. FollowLink: a symlink at Path keeps its link.
bool ReplaceHostFile(const std::string& Path, const std::string& Text, mode_t ModeIfNew,
                     bool FollowLink) {
  std::string Target = Path;
  if (FollowLink && !RealTarget(Path, Target)) return false;
  std::string Tmp = FolderOf(Target) + "/.tickwell-XXXXXX";
  std::vector<char> Templ(Tmp.begin(), Tmp.end());
  Templ.push_back('\0');
  int Fd = mkostemp(Templ.data(), O_CLOEXEC);  // O_EXCL: never a planted name
  if (Fd < 0) return false;
  Tmp = Templ.data();
  bool Ok = WriteAllFd(Fd, Text);
  struct stat Old {};
  if (stat(Target.c_str(), &Old) == 0) {
    if (Ok && fchown(Fd, Old.st_uid, Old.st_gid) != 0 && errno != EPERM) Ok = false;
    if (Ok && fchmod(Fd, Old.st_mode & 07777) != 0) Ok = false;
  } else {
    mode_t Mask = umask(0);
    umask(Mask);
    if (Ok && fchmod(Fd, ModeIfNew & ~Mask) != 0) Ok = false;
  }
  if (Ok && fsync(Fd) != 0) Ok = false;
  if (close(Fd) != 0) Ok = false;
  if (Ok && rename(Tmp.c_str(), Target.c_str()) != 0) Ok = false;
  if (!Ok) {
    unlink(Tmp.c_str());
    return false;
  }
  int Dir = open(FolderOf(Target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Dir >= 0) {
    fsync(Dir);
    close(Dir);
  }
  return true;
}

// Folder in which a new file can be made: it, or the nearest folder above that exists.
bool CanMakeIn(const std::string& Folder) {
  std::string F = Folder;
  while (!F.empty()) {
    struct stat St {};
    if (stat(F.c_str(), &St) == 0)
      return S_ISDIR(St.st_mode) && access(F.c_str(), W_OK | X_OK) == 0;
    if (F == "/") return false;
    F = FolderOf(F);
  }
  return false;
}

}  // namespace plat
