// Date strings MM/DD/YY, today's date, and the day numbers that every date comparison adds
// up: the day of a 365-day year plus the full year times 365. Leap days do not exist in
// that count, so 29 February and 1 March are the same day.
#include "dates/DateStr.h"

#include <cstdio>
#include <cstring>

#include "dates/DateField.h"
#include "platform/term/StdOut.h"

MyDate StrCur{};
plat::date NumCur{};
plat::dosdate_t TodayStruct{};

// ===================================================================== field reading ===

int16_t StrpLeadZeros(char* BufPtr) {
  size_t Zeros = 0;
  while (BufPtr[Zeros] == '0') ++Zeros;
  size_t Len = std::strlen(BufPtr + Zeros);
  std::memmove(BufPtr, BufPtr + Zeros, Len + 1);
  return static_cast<int16_t>(Len);
}

int32_t ReadNumText(const char* Text) {
  const char* p = Text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool Neg = false;
  if (*p == '-' || *p == '+') Neg = (*p++ == '-');
  int32_t Val = 0;
  // The texts read here hold at most four characters; the cap only keeps a longer one sane.
  for (; *p >= '0' && *p <= '9'; ++p)
    if (Val < 100000000) Val = Val * 10 + (*p - '0');
  return Neg ? -Val : Val;
}

namespace {

// Two plain digits at Pos with no terminator before them, as every date the editor writes
// has: read directly, with the same result as the general reading. The check reads three
// fields of every note at every boot, so this stays short (and inlined below).
inline bool ReadPlainField(const char* DateStr, int Pos, int16_t& Val) {
  for (int i = 0; i < Pos; ++i)
    if (DateStr[i] == '\0') return false;
  unsigned Hi = static_cast<unsigned char>(DateStr[Pos]) - '0';
  if (Hi > 9) return false;
  unsigned Lo = static_cast<unsigned char>(DateStr[Pos + 1]) - '0';  // Pos holds a digit
  if (Lo > 9) return false;
  Val = static_cast<int16_t>(Hi * 10 + Lo);
  return true;
}

inline int16_t ReadField(const char* DateStr, int Pos) {
  // Only the characters before the terminator exist; a short date has its later fields
  // absent (empty), and nothing past the terminator is ever looked at.
  if (DateStr == nullptr) return 0;
  int16_t Val;
  if (Pos >= 0 && Pos <= 6 && ReadPlainField(DateStr, Pos, Val)) return Val;
  size_t Len = strnlen(DateStr, 8);
  char Field[3] = {};
  int n = 0;
  for (int i = Pos; i < Pos + 2 && static_cast<size_t>(i) < Len; ++i) Field[n++] = DateStr[i];
  Field[n] = '\0';
  StrpLeadZeros(Field);
  return static_cast<int16_t>(ReadNumText(Field));
}

}  // namespace

int16_t ReadDateField(const char* DateStr, int Pos) { return ReadField(DateStr, Pos); }

// ===================================================================== today ===

int16_t GetASCDate() {
  plat::GetDate(NumCur);
  // From 2100 on the year would need three digits, which StrCur.Yr cannot hold: such a
  // clock is as wrong as one before 1992.
  if (NumCur.da_year < 1992 || NumCur.da_year > 2099) {
    static const char* const Pieces[5] = {
        "                      ERROR",
        "System date is not set. Please set date with DOS date command",
        " and then re-boot(CTRL-ALT-DEL) the computer. If you still get",
        " this error, the battery back-up for date and time may need to", " replaced in your PC."};
    for (const char* Piece : Pieces) plat::StdWrite(Piece, std::strlen(Piece));
    return -1;
  }
  unsigned Yr =
      static_cast<unsigned>(NumCur.da_year > 1999 ? NumCur.da_year - 2000 : NumCur.da_year - 1900);
  unsigned Mo = static_cast<unsigned>(NumCur.da_mon) % 100u;
  unsigned Day = static_cast<unsigned>(NumCur.da_day) % 100u;
  std::snprintf(StrCur.Mo, sizeof StrCur.Mo, "%-2.2u", Mo);
  std::snprintf(StrCur.Day, sizeof StrCur.Day, "%-2.2u", Day);
  std::snprintf(StrCur.Yr, sizeof StrCur.Yr, "%-2.2u", Yr % 100u);
  std::snprintf(StrCur.CompDate, sizeof StrCur.CompDate, "%.2s/%.2s/%.2s", StrCur.Mo, StrCur.Day,
                StrCur.Yr);
  return 1;
}

// ===================================================================== checks and numbers ===

int16_t ValidDateCk(const char* DateStr) {
  size_t Len = (DateStr == nullptr) ? 0 : strnlen(DateStr, 8);
  if (Len < 6 || DateStr[2] != '/' || DateStr[5] != '/') return -1;
  if (Len < 8) return -1;  // the year's two characters must be there; their value is free
  int16_t Mo = ReadField(DateStr, 0);
  if (Mo < 1 || Mo > 12) return -1;
  int16_t Day = ReadField(DateStr, 3);
  if (Day < 1 || Day > 31) return -1;
  return 0;
}

int32_t ConvDayMoToLong(const char* DateStr) {
  int16_t Mo = ReadField(DateStr, 0);
  int32_t Before = (Mo >= 1 && Mo <= 12) ? DaysBeforeMo[Mo - 1] : -1000;
  return Before + ReadField(DateStr, 3);
}

int32_t ConvYrToLong(const char* DateStr) {
  int16_t Yy = ReadField(DateStr, 6);
  return FullYearOf(Yy) * 365;
}

namespace {

// Any other date, field by field: kept out of line so that the plain case stays a few
// instructions without a frame of its own.
[[gnu::noinline]] void ConvOddDateToLongs(const char* DateStr, int32_t& DayMoVal, int32_t& YrVal) {
  DayMoVal = ConvDayMoToLong(DateStr);
  YrVal = ConvYrToLong(DateStr);
}

}  // namespace

void ConvDateToLongs(const char* DateStr, int32_t& DayMoVal, int32_t& YrVal) {
  // Digits in all three fields and no terminator in either separator's place: each field
  // is then two plain digits, exactly as ReadField reads them one by one. The tests run in
  // string order and stop at the first miss, so nothing past a terminator is read.
  auto Digit = [DateStr](int i, unsigned& D) {
    D = static_cast<unsigned char>(DateStr[i]) - unsigned{'0'};
    return D <= 9;
  };
  unsigned M1, M2, D1, D2, Y1, Y2;
  if (DateStr != nullptr && Digit(0, M1) && Digit(1, M2) && DateStr[2] != '\0' && Digit(3, D1) &&
      Digit(4, D2) && DateStr[5] != '\0' && Digit(6, Y1) && Digit(7, Y2)) {
    const unsigned Mo = M1 * 10 + M2;
    const unsigned Yy = Y1 * 10 + Y2;
    DayMoVal =
        ((Mo >= 1 && Mo <= 12) ? DaysBeforeMo[Mo - 1] : -1000) + static_cast<int32_t>(D1 * 10 + D2);
    YrVal = FullYearOf(static_cast<int32_t>(Yy)) * 365;
    return;
  }
  ConvOddDateToLongs(DateStr, DayMoVal, YrVal);
}

namespace {

// Any other notice text (signs, blanks, letters): out of line, as ConvOddDateToLongs.
[[gnu::noinline]] int32_t OddAdvNoticeToLong(const char* AdvNoticeStr) {
  char Text[5] = {};
  size_t Len = strnlen(AdvNoticeStr, 4);
  if (Len > 0) std::memcpy(Text, AdvNoticeStr, Len);
  Text[Len] = '\0';
  StrpLeadZeros(Text);
  return ReadNumText(Text);
}

}  // namespace

int32_t AdvNoticeStrToLong(const char* AdvNoticeStr) {
  if (AdvNoticeStr == nullptr) return 0;
  // Plain digits up to the terminator (the usual case) read as they stand.
  int32_t Plain = 0;
  size_t i = 0;
  for (; i < 4 && AdvNoticeStr[i] >= '0' && AdvNoticeStr[i] <= '9'; ++i)
    Plain = Plain * 10 + (AdvNoticeStr[i] - '0');
  if (i == 4 || AdvNoticeStr[i] == '\0') return Plain;
  return OddAdvNoticeToLong(AdvNoticeStr);
}

void ResetDateGlobals() {
  StrCur = MyDate{};
  NumCur = plat::date{};
  TodayStruct = plat::dosdate_t{};
}
