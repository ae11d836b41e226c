// The system date: a date of this process alone. It starts as the host's local date, or as
// TICKWELL_TODAY=YYYY-MM-DD when that is set; setting it never touches the host clock.
#pragma once
#include <cstdint>

namespace plat {

struct dosdate_t {
  uint8_t day;
  uint8_t month;
  uint16_t year;
  uint8_t dayofweek;  // 0 = Sunday
};

struct date {
  int16_t da_year;
  int8_t da_day;
  int8_t da_mon;
};

void GetSysDate(dosdate_t& Out);
// Refuses (returns -1, nothing changes) a day that does not exist and years outside
// 1980 to 2099; 0 when set. The day of the week of the argument is not used.
int SetSysDate(const dosdate_t& In);
void GetDate(date& Out);
// The host clock as it stands, in seconds since 1970 UTC: the moment a file says it was
// made. TICKWELL_TODAY does not move it; it is no date of this process.
int64_t HostClockNow();

// Test seam: start the process date afresh at this day (or from the environment with 0s).
void ResetSysDate(int Year = 0, int Month = 0, int Day = 0);

}  // namespace plat
