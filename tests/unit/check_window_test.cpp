// The notice window of a note, judged for one day at a time.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "check/CkRem.h"
#include "datafile/RemRecord.h"
#include "dates/DateStr.h"

namespace {

struct WindowCase {
  const char* Today;   // MM/DD/YY
  const char* Date;    // the note's date field
  const char* Notice;  // the note's AdvanceNotice field
  bool EveryYear;
  int Due;
  int Expired;
};

// Day numbers exactly as the check derives them from the two date texts.
NoteVerdict Judge(const WindowCase& C) {
  return JudgeNote(ConvDayMoToLong(C.Today), ConvYrToLong(C.Today), ConvDayMoToLong(C.Date),
                   ConvYrToLong(C.Date), AdvNoticeStrToLong(C.Notice), C.EveryYear);
}

const WindowCase Cases[] = {
    // Yearly 01/03 with 5 days: the notice reaches back into December (two windows).
    {"12/28/93", "01/03/93", "5", true, 0, 0},
    {"12/29/93", "01/03/93", "5", true, 1, 0},
    {"12/30/93", "01/03/93", "5", true, 1, 0},
    {"12/31/93", "01/03/93", "5", true, 1, 0},
    {"01/01/94", "01/03/93", "5", true, 1, 0},
    {"01/03/94", "01/03/93", "5", true, 1, 0},
    {"01/04/94", "01/03/93", "5", true, 0, 0},
    // ... with 3 days: the second window starts on 12/31.
    {"12/30/93", "01/03/93", "3", true, 0, 0},
    {"12/31/93", "01/03/93", "3", true, 1, 0},
    {"01/01/94", "01/03/93", "3", true, 1, 0},
    // ... with 2 days (3 - 2 = 1): a single window, 01/01 to 01/03.
    {"12/31/93", "01/03/93", "2", true, 0, 0},
    {"01/01/94", "01/03/93", "2", true, 1, 0},
    {"01/03/94", "01/03/93", "2", true, 1, 0},
    {"01/04/94", "01/03/93", "2", true, 0, 0},
    // Yearly 07/04 with no notice: that day only, whatever year the note carries.
    {"07/03/95", "07/04/60", "0", true, 0, 0},
    {"07/04/95", "07/04/60", "0", true, 1, 0},
    {"07/05/95", "07/04/60", "0", true, 0, 0},
    {"07/04/93", "07/04/99", "", true, 1, 0},
    // 364 days or more of notice: every day.
    {"01/01/94", "06/15/93", "364", true, 1, 0},
    {"06/16/94", "06/15/93", "364", true, 1, 0},
    {"12/31/94", "06/15/93", "364", true, 1, 0},
    {"06/14/94", "12/31/93", "364", true, 1, 0},
    {"01/01/94", "12/31/93", "364", true, 1, 0},
    // One-time 01/03/94 with 5 days, across the year's turn.
    {"12/28/93", "01/03/94", "5", false, 0, 0},
    {"12/29/93", "01/03/94", "5", false, 1, 0},
    {"12/30/93", "01/03/94", "5", false, 1, 0},
    {"01/03/94", "01/03/94", "005", false, 1, 0},
    {"01/04/94", "01/03/94", "5", false, 0, 1},
    // One-time with no notice: shown on its day, expired from the next.
    {"05/17/96", "05/17/96", "0", false, 1, 0},
    {"05/18/96", "05/17/96", "0", false, 0, 1},
    // Long past: expired without being shown.
    {"12/30/93", "05/05/92", "7", false, 0, 1},
    // Year 89 is 2089: neither shown nor expired.
    {"12/30/93", "06/01/89", "7", false, 0, 0},
    // A month outside 1 to 12: yearly is due every day; one-time lies before its year.
    {"01/01/94", "13/05/93", "0", true, 1, 0},
    {"08/20/94", "00/05/93", "7", true, 1, 0},
    {"12/30/93", "13/05/94", "7", false, 0, 1},
    {"12/30/93", "13/05/93", "7", false, 0, 1},
    // 29 February counts as 1 March (day 60).
    {"02/28/96", "03/01/93", "0", true, 0, 0},
    {"02/29/96", "03/01/93", "0", true, 1, 0},
    {"03/01/96", "03/01/93", "0", true, 1, 0},
    {"03/02/96", "03/01/93", "0", true, 0, 0},
};

TEST(CheckWindow, DueAndExpiredByTable) {
  for (const WindowCase& C : Cases) {
    NoteVerdict V = Judge(C);
    SCOPED_TRACE(std::string("today ") + C.Today + ", note " + C.Date + " notice '" + C.Notice +
                 (C.EveryYear ? "' yearly" : "' one-time"));
    EXPECT_EQ(V.InWindowFlag, C.Due);
    EXPECT_EQ(V.ExpiredFlag, C.Expired);
  }
}

// A yearly note is never expired, on any day of the year.
TEST(CheckWindow, YearlyNeverExpires) {
  for (int32_t Day = 1; Day <= 365; ++Day) {
    NoteVerdict V = JudgeNote(Day, 1999 * 365, 3, 1990 * 365, 5, true);
    ASSERT_EQ(V.ExpiredFlag, 0) << "day " << Day;
    EXPECT_EQ(V.InWindowFlag, (Day <= 3 || Day >= 363) ? 1 : 0) << "day " << Day;
  }
}

}  // namespace

namespace {

// A note's numbers read straight from its record fields must be what the date code gives
// for the same fields as terminated texts: no field may read on into the next one.
TEST(CheckWindow, NoteNumbersAgreeWithDateCode) {
  RemRecordInfo R;
  auto Agree = [&R](const char* Date, const char* Notice) {
    std::memset(&R, 0, sizeof R);
    std::memcpy(R.Date, Date, strnlen(Date, sizeof R.Date));
    std::memcpy(R.AdvanceNotice, Notice, strnlen(Notice, sizeof R.AdvanceNotice));
    char D[10] = {}, N[5] = {};
    std::memcpy(D, R.Date, strnlen(R.Date, sizeof R.Date));
    std::memcpy(N, R.AdvanceNotice, strnlen(R.AdvanceNotice, sizeof R.AdvanceNotice));
    int32_t DayMo, Yr, Adv;
    GetNoteDayNums(R, DayMo, Yr, Adv);
    return DayMo == ConvDayMoToLong(D) && Yr == ConvYrToLong(D) && Adv == AdvNoticeStrToLong(N);
  };
  char Date[9];
  for (int Mo = 0; Mo < 100; ++Mo)
    for (int Dy = 0; Dy < 100; Dy += 3) {
      std::snprintf(Date, sizeof Date, "%02d/%02d/%02d", Mo, Dy, (Mo * 7 + Dy) % 100);
      ASSERT_TRUE(Agree(Date, "7")) << Date;
    }
  for (int Yy = 0; Yy < 100; ++Yy) {
    std::snprintf(Date, sizeof Date, "06/15/%02d", Yy);
    ASSERT_TRUE(Agree(Date, "")) << Date;
  }
  char Notice[16];
  for (int Len = 1, Max = 10; Len <= 4; ++Len, Max *= 10)
    for (int V = 0; V < Max; ++V) {
      std::snprintf(Notice, sizeof Notice, "%0*d", Len, V);
      ASSERT_TRUE(Agree("01/03/94", Notice)) << Notice;
    }
  // Not plain digits: blanks, signs, a marker, a short date, an empty date.
  for (const char* D : {" 1/ 3/94", "-1/03/94", "////////", "01/03/9", "", "1/3/94", "01/03/+4"})
    for (const char* N : {"7", " 7", "-5", "+9", "7x", "x"})
      EXPECT_TRUE(Agree(D, N)) << D << " " << N;
}

}  // namespace
