#include "platform/dos/DataLock.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

#include "platform/dos/DosPaths.h"
#include "platform/dos/HostFile.h"

namespace plat {

namespace {

// The folder the data file really lies in: its links followed to their end (also a link
// to a file not made yet), then the folder's own links. Two program folders that reach one
// data file, through a link to the file or a link to the folder, get the same folder, so
// they share one lock.
std::string RealFolderOf(const std::string& HostPath) {
  std::string Path = HostPath;
  for (int Hop = 0; Hop < 40; ++Hop) {
    struct stat St {};
    if (lstat(Path.c_str(), &St) != 0 || !S_ISLNK(St.st_mode)) break;
    char Buf[PATH_MAX];
    const ssize_t N = readlink(Path.c_str(), Buf, sizeof Buf - 1);
    if (N <= 0) break;
    const std::string To(Buf, static_cast<size_t>(N));
    Path = To[0] == '/' ? To : FolderOf(Path) + "/" + To;
  }
  const std::string Folder = FolderOf(Path);
  char Real[PATH_MAX];
  return realpath(Folder.c_str(), Real) != nullptr ? std::string(Real) : Folder;
}

}  // namespace

int TryLockData(const char* DosDataPath, bool SweepStale) {
  if (DosDataPath == nullptr) return LOCK_FAILED;
  std::string Host = DosHostPath(DosDataPath);
  if (Host.empty()) return LOCK_FAILED;
  const std::string Folder = RealFolderOf(Host);
  int Fd = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) return LOCK_FAILED;
  // flock locks belong to the open file description: a second TryLockData in this same
  // process opens its own and is refused like another run would be.
  if (flock(Fd, LOCK_EX | LOCK_NB) != 0) {
    int Err = errno;
    close(Fd);
    return Err == EWOULDBLOCK ? LOCK_BUSY : LOCK_FAILED;
  }
  // No other writer of these notes is at work now: what a killed one left goes.
  if (SweepStale) RemoveStaleTemps(Folder);
  return Fd;
}

int LockDataWithin(const char* DosDataPath, int WaitMs, bool SweepStale) {
  constexpr int StepMs = 10;
  for (int Waited = 0;; Waited += StepMs) {
    int Id = TryLockData(DosDataPath, SweepStale);
    if (Id != LOCK_BUSY || Waited >= WaitMs) return Id;
    struct timespec Step {
      0, StepMs * 1000000L
    };
    nanosleep(&Step, nullptr);
  }
}

void UnlockData(int LockId) {
  if (LockId < 0) return;
  flock(LockId, LOCK_UN);
  close(LockId);
}

}  // namespace plat
