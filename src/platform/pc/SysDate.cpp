// The system date of this process. DOS keeps one date that any program may set; here each
// process has its own, so a program that moves the date for a moment (the long date text
// does) can never disturb the host or another run.
#include "platform/pc/SysDate.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/pc/Cp437.h"

namespace plat {

namespace {

namespace chr = std::chrono;

bool DateLoaded = false;
chr::year_month_day CurDate{};

// TICKWELL_TODAY must be exactly YYYY-MM-DD and a real day.
bool ParseToday(const char* Text, chr::year_month_day& Out) {
  if (Text == nullptr) return false;
  int Val[3] = {0, 0, 0};
  const int Width[3] = {4, 2, 2};
  const char* p = Text;
  for (int f = 0; f < 3; ++f) {
    for (int i = 0; i < Width[f]; ++i, ++p) {
      if (*p < '0' || *p > '9') return false;
      Val[f] = Val[f] * 10 + (*p - '0');
    }
    if (f < 2 && *p++ != '-') return false;
  }
  if (*p != '\0' || Val[0] < 1) return false;
  chr::year_month_day Ymd{chr::year{Val[0]}, chr::month{static_cast<unsigned>(Val[1])},
                          chr::day{static_cast<unsigned>(Val[2])}};
  if (!Ymd.ok()) return false;
  Out = Ymd;
  return true;
}

chr::year_month_day HostToday() {
  std::time_t Now = std::time(nullptr);
  std::tm Local{};
  if (localtime_r(&Now, &Local) == nullptr) {
    return chr::year_month_day{chr::year{1980}, chr::January, chr::day{1}};
  }
  return chr::year_month_day{chr::year{Local.tm_year + 1900},
                             chr::month{static_cast<unsigned>(Local.tm_mon + 1)},
                             chr::day{static_cast<unsigned>(Local.tm_mday)}};
}

// A date set on purpose and mistyped must never fall back to the host's date: the check
// would expire one-time notes against a day the user did not mean. The program stops
// before it has read or written anything.
[[noreturn]] void RefuseToday(const char* Text) {
  std::string Line = ShownText("TICKWELL_TODAY=" + std::string(Text)) +
                     " is not a date of the form YYYY-MM-DD (for example 1993-06-01); "
                     "nothing was read or written.\n";
  ssize_t Ignored = write(2, Line.data(), Line.size());
  (void)Ignored;
  // The exit handlers that the program's start installed hand the terminal back.
  std::exit(99);
}

// The environment is read at first use, not at start-up, so that tests and PlatInit need
// no particular order. Every program reads the date before its data.
void LoadDate() {
  if (DateLoaded) return;
  const char* Text = std::getenv("TICKWELL_TODAY");
  if (Text == nullptr) {
    CurDate = HostToday();
  } else if (!ParseToday(Text, CurDate)) {
    RefuseToday(Text);
  }
  DateLoaded = true;
}

}  // namespace

void GetSysDate(dosdate_t& Out) {
  LoadDate();
  chr::weekday Wd{chr::sys_days{CurDate}};
  Out.day = static_cast<uint8_t>(static_cast<unsigned>(CurDate.day()));
  Out.month = static_cast<uint8_t>(static_cast<unsigned>(CurDate.month()));
  Out.year = static_cast<uint16_t>(static_cast<int>(CurDate.year()));
  Out.dayofweek = static_cast<uint8_t>(Wd.c_encoding());
}

int SetSysDate(const dosdate_t& In) {
  if (In.year < 1980 || In.year > 2099) return -1;
  chr::year_month_day Ymd{chr::year{In.year}, chr::month{In.month}, chr::day{In.day}};
  if (!Ymd.ok()) return -1;
  LoadDate();
  CurDate = Ymd;
  return 0;
}

void GetDate(date& Out) {
  dosdate_t D{};
  GetSysDate(D);
  Out.da_year = static_cast<int16_t>(D.year);
  Out.da_day = static_cast<int8_t>(D.day);
  Out.da_mon = static_cast<int8_t>(D.month);
}

int64_t HostClockNow() { return static_cast<int64_t>(std::time(nullptr)); }

void ResetSysDate(int Year, int Month, int Day) {
  DateLoaded = false;
  if (Year == 0 && Month == 0 && Day == 0) return;
  // A test may start at any real day, also one that SetSysDate would refuse (2100, 1979),
  // just as the host clock may show one.
  chr::year_month_day Ymd{chr::year{Year}, chr::month{static_cast<unsigned>(Month)},
                          chr::day{static_cast<unsigned>(Day)}};
  if (Year < 1 || Year > 9999 || Month < 1 || Day < 1 || !Ymd.ok()) return;
  CurDate = Ymd;
  DateLoaded = true;
}

}  // namespace plat
