#include "host/CheckedDay.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dos/DosFs.h"
#include "platform/dos/HostMessage.h"
#include "platform/pc/SysDate.h"
#include "platform/term/Notice.h"

namespace host {

const char CheckedDayFile[] = "C:\\TICKWELL.DAY";

namespace {

std::string Today() {
  plat::dosdate_t D;
  plat::GetSysDate(D);
  char Text[16];
  std::snprintf(Text, sizeof Text, "%04u-%02u-%02u", static_cast<unsigned>(D.year),
                static_cast<unsigned>(D.month), static_cast<unsigned>(D.day));
  return Text;
}

bool CheckedToday() {
  FILE* In = plat::DosOpen(CheckedDayFile, "rb");
  if (In == nullptr) return false;
  char Buf[16] = {};
  const size_t Got = std::fread(Buf, 1, 10, In);
  std::fclose(In);
  return Got == 10 && std::string(Buf, 10) == Today();
}

void RecordTodayChecked() {
  std::string Tmp;
  FILE* Out = plat::DosCreateTemp(CheckedDayFile, "wb", Tmp);
  if (Out == nullptr) return;
  const std::string Text = Today() + "\n";
  bool Ok = std::fwrite(Text.data(), 1, Text.size(), Out) == Text.size();
  Ok = std::fclose(Out) == 0 && Ok;
  if (!Ok || plat::DosReplaceFile(Tmp.c_str(), CheckedDayFile) != 0) plat::DosRemove(Tmp.c_str());
}

// What the checks the boot file ran said, one word a line.
struct ChecksSaid {
  bool Seen = false;     // every one said "seen", and one did
  bool Unshown = false;  // one had notices that nothing could show
};

ChecksSaid ReadChecksSaid(int Fd) {
  std::string Said;
  char Buf[512];
  while (Said.size() <= 1 << 16) {  // no check says that much
    const ssize_t N = pread(Fd, Buf, sizeof Buf, static_cast<off_t>(Said.size()));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Said.append(Buf, static_cast<size_t>(N));
  }
  ChecksSaid Out;
  Out.Seen = !Said.empty();
  size_t At = 0;
  while (At < Said.size()) {
    size_t Eol = Said.find('\n', At);
    if (Eol == std::string::npos) Eol = Said.size();
    const std::string Word = Said.substr(At, Eol - At);
    Out.Seen = Out.Seen && Word == "seen";
    Out.Unshown = Out.Unshown || Word == "unshown";
    At = Eol + 1;
  }
  return Out;
}

}  // namespace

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
  if (OnlyFirst && CheckedToday()) return false;
  // Not inherited by anything but the programs the boot file runs: it is no file of a
  // folder, and it goes when the last of them has ended.
  SeenFd = memfd_create(plat::SeenFileName, 0);
  if (SeenFd >= 0) setenv(plat::SeenFdVar, std::to_string(SeenFd).c_str(), 1);
  return true;
}

void DayCheck::End() {
  if (SeenFd < 0) return;
  const ChecksSaid Said = ReadChecksSaid(SeenFd);
  if (Said.Seen) {
    if (!CheckedToday()) RecordTodayChecked();
    return;
  }
  // The desktop's runs have a log that nobody reads at the time: it says why the day is
  // not done. Their rows are in it already.
  if (Said.Unshown && Desktop)
    plat::HostMessage(
        "the due notices could not be shown: there is no terminal, and no notification "
        "service took them; the next run shows them again");
}

DayCheck::~DayCheck() {
  if (SeenFd >= 0) {
    unsetenv(plat::SeenFdVar);
    close(SeenFd);
  }
  if (LockFd >= 0) close(LockFd);  // the lock goes with the descriptor
}

}  // namespace host
