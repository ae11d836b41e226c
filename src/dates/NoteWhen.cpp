// The real calendar of <chrono>: leap years, month lengths and weekdays as they are.
#include "dates/NoteWhen.h"

#include <cstdio>
#include <cstring>

#include "dates/DateField.h"
#include "dates/DateStr.h"
#include "platform/pc/SysDate.h"

namespace chr = std::chrono;

namespace {

// Month and day of a year, the day cut to the month's last one.
chr::sys_days DayOfYear(chr::year Yr, unsigned Mo, unsigned Day) {
  const chr::year_month_day_last Last{Yr, chr::month_day_last{chr::month{Mo}}};
  const unsigned LastDay = static_cast<unsigned>(Last.day());
  const unsigned Kept = Day < LastDay ? Day : LastDay;
  return chr::sys_days{chr::year_month_day{Yr, chr::month{Mo}, chr::day{Kept}}};
}

}  // namespace

chr::sys_days TodayOnCalendar() {
  plat::dosdate_t D{};
  plat::GetSysDate(D);
  return chr::sys_days{
      chr::year_month_day{chr::year{D.year}, chr::month{D.month}, chr::day{D.day}}};
}

std::optional<chr::sys_days> NoteDay(const char* DateField, size_t Width, bool Yearly,
                                     chr::sys_days Today) {
  char Date[16] = {};
  const size_t Len = strnlen(DateField, Width < sizeof Date - 1 ? Width : sizeof Date - 1);
  std::memcpy(Date, DateField, Len);
  if (ValidDateCk(Date) < 0) return std::nullopt;
  const unsigned Mo = static_cast<unsigned>(ReadDateField(Date, 0));
  const unsigned Day = static_cast<unsigned>(ReadDateField(Date, 3));
  if (!Yearly) return DayOfYear(chr::year{FullYearOf(ReadDateField(Date, 6))}, Mo, Day);
  const chr::year ThisYear = chr::year_month_day{Today}.year();
  const chr::sys_days ThisTime = DayOfYear(ThisYear, Mo, Day);
  return ThisTime >= Today ? ThisTime : DayOfYear(ThisYear + chr::years{1}, Mo, Day);
}

std::string DayAndDate(chr::sys_days Day) {
  static const char* const Names[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  const chr::year_month_day Ymd{Day};
  char Text[32];
  std::snprintf(Text, sizeof Text, "%s %04d-%02u-%02u", Names[chr::weekday{Day}.c_encoding()],
                static_cast<int>(Ymd.year()), static_cast<unsigned>(Ymd.month()),
                static_cast<unsigned>(Ymd.day()));
  return Text;
}

std::string DaysFromToday(chr::sys_days Day, chr::sys_days Today) {
  const long Days = static_cast<long>((Day - Today).count());
  if (Days == 0) return "today";
  if (Days == 1) return "tomorrow";
  if (Days == -1) return "yesterday";
  return Days > 0 ? "in " + std::to_string(Days) + " days" : std::to_string(-Days) + " days ago";
}

std::string WhenLine(chr::sys_days Day, chr::sys_days Today, bool Yearly) {
  return DayAndDate(Day) + ", " + DaysFromToday(Day, Today) + (Yearly ? " (yearly)" : "");
}
