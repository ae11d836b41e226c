// Date strings (MM/DD/YY), today's date and the day numbers of every date comparison: the
// day of the year on a 365-day calendar plus the full year times 365.
#pragma once
#include <cstdint>
#include "platform/SysDate.h"

struct MyDate {
  char Day[3];
  char Mo[3];
  char Yr[3];
  char CompDate[9];
};

extern MyDate StrCur;               // today's date as text; CompDate is MM/DD/YY
extern plat::date NumCur;           // today's date as numbers
extern plat::dosdate_t TodayStruct; // the system date with its weekday (read by the check)

int16_t GetASCDate();
int16_t ValidDateCk(const char* DateStr);
int32_t ConvDayMoToLong(const char* DateStr);
int32_t ConvYrToLong(const char* DateStr);
// Both day numbers of one date at once, the same as ConvDayMoToLong and ConvYrToLong: the
// check takes them for every note at every boot, and a plain MM/DD/YY is read in one go.
void ConvDateToLongs(const char* DateStr, int32_t& DayMoVal, int32_t& YrVal);
int32_t AdvNoticeStrToLong(const char* AdvNoticeStr);
int16_t StrpLeadZeros(char* BufPtr);

void ResetDateGlobals();  // test seam: start state
