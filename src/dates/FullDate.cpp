// The long date of the notice screen, "Wednesday  January 3, 1996". The weekday is not
// worked out here: the system calendar knows it, so the date is set to the note's day for
// a moment, the weekday read back, and the saved date put back.
#include "dates/FullDate.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "dates/DateField.h"
#include "platform/pc/SysDate.h"

namespace {

constexpr size_t NameBufSize = 11;  // what callers of the two name functions provide
constexpr size_t FullDateSize = 30;

const char* const DayStems[7] = {"Sun", "Mon", "Tues", "Wednes", "Thurs", "Fri", "Satur"};
const char* const MoNames[12] = {"January ",   "February ", "March ",    "April ",
                                 "May ",       "June ",     "July ",     "August ",
                                 "September ", "October ",  "November ", "December "};

// The weekday of the date asked for, as the system calendar gives it. A day the calendar
// refuses (02/30/93) leaves the date alone, so the current weekday comes back.
uint8_t AskDayOfWeek(int32_t YrVal, int16_t MoVal, int16_t DayVal) {
  plat::dosdate_t Saved{};
  plat::GetSysDate(Saved);
  plat::dosdate_t Want{};
  Want.year = static_cast<uint16_t>(YrVal);
  Want.month = static_cast<uint8_t>(MoVal);
  Want.day = static_cast<uint8_t>(DayVal);

  if (Saved.year >= 1980 && Saved.year <= 2099) {
    plat::SetSysDate(Want);
    plat::dosdate_t Now{};
    plat::GetSysDate(Now);
    plat::SetSysDate(Saved);
    return Now.dayofweek;
  }
  // A clock outside the years the calendar can be set to could not be put back once
  // moved, so it is left alone and the weekday is taken from the Gregorian calendar.
  namespace chr = std::chrono;
  chr::year_month_day Ymd{chr::year{Want.year}, chr::month{Want.month}, chr::day{Want.day}};
  if (!Ymd.ok()) return Saved.dayofweek;
  return static_cast<uint8_t>(chr::weekday{chr::sys_days{Ymd}}.c_encoding());
}

}  // namespace

void GetAlphaMonth(int16_t MoVal, char* MoStr) {
  if (MoVal < 1 || MoVal > 12) return;
  std::snprintf(MoStr, NameBufSize, "%s", MoNames[MoVal - 1]);
}

void GetAlphaDayOfWeek(int16_t DayVal, char* DayStr) {
  if (DayVal >= 0 && DayVal <= 6) std::snprintf(DayStr, NameBufSize, "%s", DayStems[DayVal]);
  size_t Len = strnlen(DayStr, NameBufSize - 1);
  if (Len + 4 < NameBufSize) std::memcpy(DayStr + Len, "day ", 5);
}

void MakeFullDate(char* OutputStr, const char* DateStr) {
  size_t Len = (DateStr == nullptr) ? 0 : strnlen(DateStr, 8);
  int16_t MoVal = ReadDateField(DateStr, 0);
  int16_t DayVal = ReadDateField(DateStr, 3);

  // Two blanks and the year's two characters; the blanks become the century. This pivot
  // (80) is the long date's own: the day numbers use 90, and both stay as they are.
  char YrStr[5] = {' ', ' ', '\0', '\0', '\0'};
  for (size_t i = 6; i < 8 && i < Len; ++i) YrStr[2 + (i - 6)] = DateStr[i];
  int32_t Yy = ReadNumText(YrStr);
  const char* Century = Yy < 80 ? "20" : "19";
  YrStr[0] = Century[0];
  YrStr[1] = Century[1];
  int32_t YrVal = ReadNumText(YrStr);

  char DayName[NameBufSize] = {};
  GetAlphaDayOfWeek(AskDayOfWeek(YrVal, MoVal, DayVal), DayName);

  // A month outside 1 to 12 can only come from a data file written by other means. It is
  // shown as its number and a blank ("13 5, 1993"), so the text stays readable.
  char MoName[NameBufSize] = {};
  std::snprintf(MoName, sizeof MoName, "%d ", static_cast<int>(MoVal));
  GetAlphaMonth(MoVal, MoName);

  char DayText[3] = {};
  size_t From = (Len > 3 && DateStr[3] == '0') ? 4 : 3;
  for (size_t i = From, n = 0; i < 5 && i < Len; ++i) DayText[n++] = DateStr[i];

  std::snprintf(OutputStr, FullDateSize, "%s %s%s, %s", DayName, MoName, DayText, YrStr);
}
