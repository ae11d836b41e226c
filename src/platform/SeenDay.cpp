#include "platform/SeenDay.h"

#include <errno.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dos/DosFs.h"
#include "platform/pc/SysDate.h"
#include "platform/term/Notice.h"

namespace plat {

namespace {

std::string Today() {
  dosdate_t D;
  GetSysDate(D);
  char Text[16];
  std::snprintf(Text, sizeof Text, "%04u-%02u-%02u", static_cast<unsigned>(D.year),
                static_cast<unsigned>(D.month), static_cast<unsigned>(D.day));
  return Text;
}

void RecordTodaySeen() {
  std::string Tmp;
  FILE* Out = DosCreateTemp(SeenDayFile, "wb", Tmp);
  if (Out == nullptr) return;
  const std::string Text = Today() + "\n";
  bool Ok = std::fwrite(Text.data(), 1, Text.size(), Out) == Text.size();
  Ok = std::fclose(Out) == 0 && Ok;
  if (!Ok || DosReplaceFile(Tmp.c_str(), SeenDayFile) != 0) DosRemove(Tmp.c_str());
}

}  // namespace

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

bool SeenDayIsToday() {
  FILE* In = DosOpen(SeenDayFile, "rb");
  if (In == nullptr) return false;
  char Buf[16] = {};
  const size_t Got = std::fread(Buf, 1, 10, In);
  std::fclose(In);
  return Got == 10 && std::string(Buf, 10) == Today();
}

ChecksSaid NoteDayIfSeen(int Fd) {
  const ChecksSaid Said = ReadChecksSaid(Fd);
  if (Said.Seen && !SeenDayIsToday()) RecordTodaySeen();
  return Said;
}

void CheckTellsStarter(bool Seen, bool Unshown) {
  NoticeTellStarter(Seen, Unshown);
  const char* Starter = std::getenv(NoteDayVar);
  if (Starter == nullptr || *Starter == '\0' || std::strlen(Starter) > 64 ||
      std::strchr(Starter, '\n') != nullptr)
    return;
  const int Fd = StarterSeenFd();
  if (Fd < 0) return;
  // The note is the starter's: a word it has for standard error (a day file that is no
  // file) comes in the starter's name, as it would from the starter itself.
  std::string Name = Starter;
  char* Own = program_invocation_short_name;
  program_invocation_short_name = Name.data();
  NoteDayIfSeen(Fd);
  program_invocation_short_name = Own;
}

}  // namespace plat
