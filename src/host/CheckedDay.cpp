#include "host/CheckedDay.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/dos/DosFs.h"
#include "platform/pc/SysDate.h"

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

}  // namespace

bool ClaimToday(bool OnlyFirst) {
  const bool Noted = CheckedToday();
  // A check that runs whatever the day says takes no lock: the note it leaves is whole
  // (renamed into place) however it meets a claim under the lock.
  if (!OnlyFirst) {
    if (!Noted) RecordTodayChecked();
    return true;
  }
  if (Noted) return false;
  // The folder of the day's file: held only while the day is looked at again and noted. A
  // folder that cannot be opened or locked leaves the day unguarded, never the check undone.
  const std::string Folder = plat::DosHostPath("C:\\");
  int Fd = Folder.empty() ? -1 : open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd >= 0 && flock(Fd, LOCK_EX) != 0) {
    close(Fd);
    Fd = -1;
  }
  const bool Take = !CheckedToday();
  if (Take) RecordTodayChecked();
  if (Fd >= 0) close(Fd);  // the lock goes with the descriptor
  return Take;
}

}  // namespace host
