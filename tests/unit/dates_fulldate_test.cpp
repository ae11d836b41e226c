#include <gtest/gtest.h>

#include <cstring>

#include "dates/FullDate.h"
#include "platform/pc/SysDate.h"

namespace {

class FullDateTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::ResetSysDate(2024, 6, 15); }  // a Saturday
  void TearDown() override { plat::ResetSysDate(); }

  static void ExpectDate(int Y, int M, int D, int Dow) {
    plat::dosdate_t Now{};
    plat::GetSysDate(Now);
    EXPECT_EQ(Now.year, Y);
    EXPECT_EQ(Now.month, M);
    EXPECT_EQ(Now.day, D);
    EXPECT_EQ(Now.dayofweek, Dow);
  }
};

TEST_F(FullDateTest, LongDatesAndTheDateIsPutBack) {
  struct Case {
    const char* Date;
    const char* Want;
  };
  const Case Cases[] = {
      {"01/03/96", "Wednesday  January 3, 1996"},    {"12/25/93", "Saturday  December 25, 1993"},
      {"11/09/92", "Monday  November 9, 1992"},      {"07/04/79", "Tuesday  July 4, 2079"},
      {"05/01/85", "Wednesday  May 1, 1985"},        {"02/29/00", "Tuesday  February 29, 2000"},
      {"09/30/98", "Wednesday  September 30, 1998"},  // the longest text
      {"02/30/93", "Saturday  February 30, 1993"},    // no such day: today's weekday
      {"02/29/93", "Saturday  February 29, 1993"},   {"10/10/10", "Sunday  October 10, 2010"},
  };
  for (const Case& C : Cases) {
    char Out[40];
    std::memset(Out, 'x', sizeof Out);
    MakeFullDate(Out, C.Date);
    EXPECT_STREQ(Out, C.Want) << C.Date;
    ExpectDate(2024, 6, 15, 6);
  }
}

// Only a data file written by other means can hold such a month; the text shows its
// number instead of repeating the weekday.
TEST_F(FullDateTest, MonthOutsideRangeShowsItsNumber) {
  char Out[40];
  MakeFullDate(Out, "13/05/93");
  EXPECT_STREQ(Out, "Saturday  13 5, 1993");
  MakeFullDate(Out, "00/12/93");
  EXPECT_STREQ(Out, "Saturday  0 12, 1993");
  MakeFullDate(Out, "////////");
  EXPECT_STREQ(Out, "Saturday  0 //, 20//");
  ExpectDate(2024, 6, 15, 6);
}

TEST_F(FullDateTest, ShortAndLongTextsStayInBounds) {
  char Out[30];
  MakeFullDate(Out, "12/2");
  EXPECT_STREQ(Out, "Saturday  December 2, 20");
  MakeFullDate(Out, "");
  EXPECT_STREQ(Out, "Saturday  0 , 20");
  MakeFullDate(Out, "09/30/1998 and more");
  EXPECT_STREQ(Out, "Monday  September 30, 2019");
}

// A clock that the calendar could not be set back to is never moved.
TEST_F(FullDateTest, ClockOutsideSettableYearsIsLeftAlone) {
  plat::ResetSysDate(2100, 1, 1);  // a Friday
  char Out[40];
  MakeFullDate(Out, "12/25/93");
  EXPECT_STREQ(Out, "Saturday  December 25, 1993");
  MakeFullDate(Out, "02/30/93");
  EXPECT_STREQ(Out, "Friday  February 30, 1993");
  ExpectDate(2100, 1, 1, 5);
}

TEST_F(FullDateTest, NameFunctions) {
  const char* Days[7] = {"Sunday ",   "Monday ", "Tuesday ", "Wednesday ",
                         "Thursday ", "Friday ", "Saturday "};
  for (int16_t d = 0; d < 7; ++d) {
    char Buf[11] = "junk";
    GetAlphaDayOfWeek(d, Buf);
    EXPECT_STREQ(Buf, Days[d]);
  }
  char Mo[11];
  GetAlphaMonth(9, Mo);
  EXPECT_STREQ(Mo, "September ");
  GetAlphaMonth(5, Mo);
  EXPECT_STREQ(Mo, "May ");
  for (int16_t Bad : {0, 13, -1}) {
    std::strcpy(Mo, "kept");
    GetAlphaMonth(Bad, Mo);
    EXPECT_STREQ(Mo, "kept") << Bad;
  }
}

}  // namespace
