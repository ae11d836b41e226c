// Write checks on DOS paths, answered by the host's access rules for this user.
#include "platform/dos/DosPreflight.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/DosPaths.h"
#include "platform/dos/HostFile.h"
#include "platform/dos/HostMessage.h"

namespace plat {

namespace {

// Reached through HookSays by WhyNotWritable and GiveOwnerOf, each of which asks it before the
// host.
int (*RightsHook)(const std::string& HostFile, WriteRight What) = nullptr;

int HookSays(const std::string& HostFile, WriteRight What) {
  return RightsHook != nullptr ? RightsHook(HostFile, What) : 0;
}

// A user's or group's name, or its number when the host has none for it.
std::string UserName(uid_t Uid) {
  // The entry's strings are stored in Buf, so the name is copied into the returned string before
  // Buf goes.
  std::vector<char> Buf(16384);
  struct passwd Pw {};
  struct passwd* Found = nullptr;
  // A user with no entry is no error: the call returns 0 and leaves Found null, so both are
  // tested.
  if (getpwuid_r(Uid, &Pw, Buf.data(), Buf.size(), &Found) == 0 && Found != nullptr)
    return Found->pw_name;
  return std::to_string(Uid);
}

std::string GroupName(gid_t Gid) {
  std::vector<char> Buf(16384);
  struct group Gr {};
  struct group* Found = nullptr;
  if (getgrgid_r(Gid, &Gr, Buf.data(), Buf.size(), &Found) == 0 && Found != nullptr)
    return Found->gr_name;
  return std::to_string(Gid);
}

// Making a name in a folder takes search permission as well as write, hence X_OK. A link to a
// folder counts as one, since stat follows it.
bool FolderTakesFiles(const std::string& Folder) {
  struct stat St {};
  return stat(Folder.c_str(), &St) == 0 && S_ISDIR(St.st_mode) && HostMayWrite(Folder, X_OK);
}

}  // namespace

bool DosCanWrite(const char* DosPath) {
  std::string Host = DosHostPath(DosPath);
  if (Host.empty()) return false;
  struct stat Link {};
  // lstat, not stat: a link to nowhere must not pass for a free name here; it goes on to realpath,
  // which fails on it.
  if (lstat(Host.c_str(), &Link) != 0) return FolderTakesFiles(FolderOf(Host));
  char Real[PATH_MAX];
  if (realpath(Host.c_str(), Real) == nullptr) return false;  // a link to nowhere
  struct stat St {};
  if (stat(Real, &St) != 0) return false;
  if (S_ISDIR(St.st_mode)) return FolderTakesFiles(Real);
  // The folder is taken from the resolved path: for a link to /data/a.txt it is /data that must
  // take the new file, not the folder holding the link.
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
  // Looking at the name itself first tells an empty place (nullptr) from a link whose target is
  // gone, which only the stat below fails on.
  if (Host.empty() || lstat(Host.c_str(), &Link) != 0) return nullptr;
  struct stat St {};
  if (stat(Host.c_str(), &St) != 0) return "a link to nowhere";
  return NotAFileKind(Host);
}

void DosSayNotAFile(const char* DosPath) {
  std::string Host = DosHostPath(DosPath);
  if (!Host.empty() && NotAFileKind(Host) != nullptr) SayNotAFile(DosPath, Host);
}

// ===================================================================== rights to a file ===

std::string WhyNotWritable(const std::string& HostPath) {
  // stat and faccessat overwrite errno when they fail, so the caller's value is put back after
  // them.
  const int Saved = errno;
  struct stat St {};
  if (stat(HostPath.c_str(), &St) != 0 || !S_ISREG(St.st_mode)) {
    errno = Saved;
    return "";
  }
  // The effective ids, as an open would be judged; the host's answer also knows an
  // immutable flag and a disk mounted read-only.
  int Err = HookSays(HostPath, WriteRight::Write);
  if (Err == 0 && faccessat(AT_FDCWD, HostPath.c_str(), W_OK, AT_EACCESS) != 0) Err = errno;
  errno = Saved;
  if (Err == 0) return "";
  char Mode[16];
  // At least three octal digits: 0444 gives "444", 0 gives "000", and a set-user-ID 04755 gives
  // "4755".
  std::snprintf(Mode, sizeof Mode, "%03o", static_cast<unsigned>(St.st_mode & 07777));
  switch (Err) {
    case EACCES:
      // 0222 is the write bit of owner, group and others: mode 444 leaves 0, so nobody has it;
      // mode 644 leaves 0200, so the owner is named instead.
      if ((St.st_mode & 0222) == 0) return std::string("is read-only (mode ") + Mode + ")";
      return std::string("may not be written by this user (mode ") + Mode + ", owner " +
             UserName(St.st_uid) + ")";
    case EPERM:
      return "is marked immutable or append-only";
    case EROFS:
      return "is on a file system mounted read-only";
    default:
      return std::string("cannot be written: ") + std::strerror(Err);
  }
}

int GiveOwnerOf(int Fd, const std::string& HostFile, const struct stat& Old) {
  struct stat Now {};
  if (fstat(Fd, &Now) != 0) return errno;
  // A file that already matches succeeds before the hook or fchown is asked; a difference in group
  // alone still goes on.
  if (Now.st_uid == Old.st_uid && Now.st_gid == Old.st_gid) return 0;
  if (const int Err = HookSays(HostFile, WriteRight::Own)) return Err;
  return fchown(Fd, Old.st_uid, Old.st_gid) == 0 ? 0 : errno;
}

std::string OwnerNotGivenText(const struct stat& Old) {
  // An owner without an entry is shown by number, as in "belongs to 1234".
  return "belongs to " + UserName(Old.st_uid) + " (group " + GroupName(Old.st_gid) +
         "), and a new file made by this user cannot be given that owner";
}

void SetWriteRightsHook(int (*Hook)(const std::string& HostFile, WriteRight What)) {
  RightsHook = Hook;
}

}  // namespace plat
