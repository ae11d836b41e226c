#include "host/CheckedDay.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/SeenDay.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/HostMessage.h"
#include "platform/term/Notice.h"

namespace host {

bool DayCheck::Start(bool OnlyFirst) {
  // The folder of the day's file, locked while the day is checked. The timer's runs wait
  // for it, a login only takes it when it is free: a login never waits on another
  // terminal's notice. A folder that cannot be opened or locked leaves the day unguarded,
  // never the check undone.
  const std::string Folder = plat::DosHostPath("C:\\");
  LockFd = Folder.empty() ? -1 : open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (LockFd >= 0) {
    int Rc;
    do {
      Rc = flock(LockFd, OnlyFirst ? LOCK_EX : LOCK_EX | LOCK_NB);
    } while (Rc != 0 && errno == EINTR);
    if (Rc != 0) {
      close(LockFd);
      LockFd = -1;
    }
  }
  Desktop = OnlyFirst;
  if (OnlyFirst && plat::SeenDayIsToday()) return false;
  // Not inherited by anything but the programs the boot file runs: it is no file of a
  // folder, and it goes when the last of them has ended.
  SeenFd = memfd_create(plat::SeenFileName, 0);
  if (SeenFd >= 0) setenv(plat::SeenFdVar, std::to_string(SeenFd).c_str(), 1);
  return true;
}

void DayCheck::End() {
  if (SeenFd < 0) return;
  const plat::ChecksSaid Said = plat::NoteDayIfSeen(SeenFd);
  // The desktop's runs have a log that nobody reads at the time: it says why the day is
  // not done. Their rows are in it already.
  if (!Said.Seen && Said.Unshown && Desktop)
    plat::HostMessage(
        "the due notices could not be shown: there is no terminal, and no notification "
        "service took them; the next run shows them again");
}

bool DayCheck::HandOver() {
  if (SeenFd < 0 || Desktop) return false;
  // The lock goes with the descriptor into the check, and ends with it.
  if (LockFd >= 0 && fcntl(LockFd, F_SETFD, 0) != 0) return false;
  setenv(plat::NoteDayVar, program_invocation_short_name, 1);
  return true;
}

void DayCheck::HandBack() {
  unsetenv(plat::NoteDayVar);
  if (LockFd >= 0) fcntl(LockFd, F_SETFD, FD_CLOEXEC);
}

DayCheck::~DayCheck() {
  if (SeenFd >= 0) {
    unsetenv(plat::SeenFdVar);
    close(SeenFd);
  }
  if (LockFd >= 0) close(LockFd);  // the lock goes with the descriptor
}

}  // namespace host
