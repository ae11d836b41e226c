#include "platform/dos/DataLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

#include "platform/dos/DosFs.h"

namespace plat {

int TryLockData(const char* DosDataPath) {
  if (DosDataPath == nullptr) return LOCK_FAILED;
  std::string Host = DosHostPath(DosDataPath);
  if (Host.empty()) return LOCK_FAILED;
  size_t Slash = Host.find_last_of('/');
  std::string Folder =
      (Slash == std::string::npos) ? "." : (Slash == 0 ? "/" : Host.substr(0, Slash));
  int Fd = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) return LOCK_FAILED;
  // flock locks belong to the open file description: a second TryLockData in this same
  // process opens its own and is refused like another run would be.
  if (flock(Fd, LOCK_EX | LOCK_NB) != 0) {
    int Err = errno;
    close(Fd);
    return Err == EWOULDBLOCK ? LOCK_BUSY : LOCK_FAILED;
  }
  return Fd;
}

int LockDataWithin(const char* DosDataPath, int WaitMs) {
  constexpr int StepMs = 10;
  for (int Waited = 0;; Waited += StepMs) {
    int Id = TryLockData(DosDataPath);
    if (Id != LOCK_BUSY || Waited >= WaitMs) return Id;
    struct timespec Step {0, StepMs * 1000000L};
    nanosleep(&Step, nullptr);
  }
}

void UnlockData(int LockId) {
  if (LockId < 0) return;
  flock(LockId, LOCK_UN);
  close(LockId);
}

}  // namespace plat
