// Date strings (MM/DD/YY), today's date and the day numbers of every date comparison: the
// day of the year on a 365-day calendar plus the full year times 365.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/pc/SysDate.h"

struct MyDate {
  char Day[3];
  char Mo[3];
  char Yr[3];
  char CompDate[9];
};

extern MyDate StrCur;                // today's date as text; CompDate is MM/DD/YY
extern plat::date NumCur;            // today's date as numbers
extern plat::dosdate_t TodayStruct;  // the system date with its weekday (read by the check)

int16_t GetASCDate();
int16_t ValidDateCk(const char* DateStr);
int32_t ConvDayMoToLong(const char* DateStr);
int32_t ConvYrToLong(const char* DateStr);
// Both day numbers of one date at once, the same as ConvDayMoToLong and ConvYrToLong; a
// plain MM/DD/YY is read in one go.
void ConvDateToLongs(const char* DateStr, int32_t& DayMoVal, int32_t& YrVal);
int32_t AdvNoticeStrToLong(const char* AdvNoticeStr);
int16_t StrpLeadZeros(char* BufPtr);

void ResetDateGlobals();  // test seam: start state

// ------------------------------------------------------------------------ note fields ---
// The same two readings of a note's own fields, inline for the check's pass over every note
// at every boot: the Date field holds 8 characters and a 9th byte, so a plain date is tested
// and read as one word, and a notice of plain digits is read as it stands. Anything else
// goes to ConvDateToLongs and AdvNoticeStrToLong, which stop at the field's width.

// The full year of a note's two digits: 90 to 99 are 1990 to 1999, 00 to 89 2000 to 2089.
inline constexpr int32_t FullYearOf(int32_t Yy) { return Yy >= 90 ? 1900 + Yy : 2000 + Yy; }

// Days before each month on the 365-day calendar.
inline constexpr int32_t DaysBeforeMo[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// The two numbers of every two-digit month and year, worked out once: the days before the
// month (-1000 for one outside 1 to 12), and the full year, 1990 to 2089, times 365.
struct TwoDigitDayNums {
  int32_t MoStart[100];
  int32_t YrVal[100];
};
inline constexpr TwoDigitDayNums TwoDigitNums = [] {
  TwoDigitDayNums T{};
  for (int32_t N = 0; N < 100; ++N) {
    T.MoStart[N] = (N >= 1 && N <= 12) ? DaysBeforeMo[N - 1] : -1000;
    T.YrVal[N] = FullYearOf(N) * 365;
  }
  return T;
}();

inline void ConvDateFieldToLongs(const char (&DateField)[9], int32_t& DayMoVal, int32_t& YrVal) {
  if constexpr (std::endian::native == std::endian::little) {
    // The eight characters MM/DD/YY as one word, the first in the lowest byte. Plain when
    // the six digit places hold '0' to '9' (high half 3, low half at most 9: adding 6 to
    // each low half carries out of none) and neither separator's place the terminator;
    // anything else, even past a terminator, only sends the date the general way.
    uint64_t W;
    std::memcpy(&W, DateField, 8);
    constexpr uint64_t Low = 0x0F0F000F0F000F0Full;   // low halves of the digit places
    constexpr uint64_t High = 0xF0F000F0F000F0F0ull;  // their high halves
    const uint64_t Vals = W & Low;
    const bool Digits =
        (W & High) == 0x3030003030003030ull && ((Vals + 0x0606000606000606ull) & High) == 0;
    if (Digits && (W & 0x0000FF0000000000ull) != 0 && (W & 0x0000000000FF0000ull) != 0) {
      // Each tens digit times 10 plus the units digit next to it, byte by byte (every sum
      // stays below 100, so no byte carries into the next): month, day and year in bytes
      // 0, 3 and 6, each a two-digit number that the tables above hold.
      const uint64_t Pairs = Vals * 10 + (Vals >> 8);
      const unsigned Mo = static_cast<unsigned>(Pairs & 0xFF);
      const unsigned Day = static_cast<unsigned>((Pairs >> 24) & 0xFF);
      const unsigned Yy = static_cast<unsigned>((Pairs >> 48) & 0xFF);
      DayMoVal = TwoDigitNums.MoStart[Mo] + static_cast<int32_t>(Day);
      YrVal = TwoDigitNums.YrVal[Yy];
      return;
    }
  }
  // Through locals of its own, so that the plain path keeps its numbers in registers.
  int32_t OddDayMo, OddYr;
  ConvDateToLongs(DateField, OddDayMo, OddYr);
  DayMoVal = OddDayMo;
  YrVal = OddYr;
}

inline int32_t AdvNoticeFieldToLong(const char (&AdvNoticeField)[4]) {
  // Plain digits up to the terminator or the field's end (the usual case) read as they
  // stand.
  int32_t Plain = 0;
  for (char C : AdvNoticeField) {
    if (C < '0' || C > '9') return C == '\0' ? Plain : AdvNoticeStrToLong(AdvNoticeField);
    Plain = Plain * 10 + (C - '0');
  }
  return Plain;
}
