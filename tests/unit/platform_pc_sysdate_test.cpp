#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/pc/SysDate.h"

namespace {

struct Ymd {
  int Y, M, D;
};

Ymd Current() {
  plat::dosdate_t D{};
  plat::GetSysDate(D);
  return {D.year, D.month, D.day};
}

class SysDateTest : public ::testing::Test {
 protected:
  void TearDown() override {
    unsetenv("TICKWELL_TODAY");
    plat::ResetSysDate();
  }
};

TEST_F(SysDateTest, StartsFromTickwellToday) {
  setenv("TICKWELL_TODAY", "1993-12-25", 1);
  plat::ResetSysDate();
  plat::dosdate_t D{};
  plat::GetSysDate(D);
  EXPECT_EQ(D.year, 1993);
  EXPECT_EQ(D.month, 12);
  EXPECT_EQ(D.day, 25);
  EXPECT_EQ(D.dayofweek, 6);  // Saturday
}

// A mistyped date must not quietly become the host's: the check would expire notes
// against a day nobody meant. The program ends with 99, naming the variable and its value.
TEST_F(SysDateTest, MalformedTickwellTodayIsRefused) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const char* Bad : {"1993-6-1", "2027-13-01", "tomorrow", "2024-02-30", "20240203",
                          "2024-02-03x", "", "0000-01-01", "1993/12/25", " 1993-12-25"}) {
    SCOPED_TRACE(Bad);
    setenv("TICKWELL_TODAY", Bad, 1);
    plat::ResetSysDate();
    EXPECT_EXIT(Current(), ::testing::ExitedWithCode(99),
                "^TICKWELL_TODAY=" + std::string(Bad) + " is not a date of the form YYYY-MM-DD");
  }
}

TEST_F(SysDateTest, WeekdayIsGregorian) {
  struct Case {
    int Y, M, D, Dow;
  };
  for (Case C : {Case{1980, 1, 1, 2}, Case{1993, 1, 3, 0}, Case{2000, 2, 29, 2},
                 Case{2079, 7, 4, 2}, Case{2099, 12, 31, 4}, Case{2100, 1, 1, 5}}) {
    plat::ResetSysDate(C.Y, C.M, C.D);
    plat::dosdate_t D{};
    plat::GetSysDate(D);
    EXPECT_EQ(D.dayofweek, C.Dow) << C.Y << "-" << C.M << "-" << C.D;
  }
}

TEST_F(SysDateTest, SetRefusesImpossibleDaysAndYearsOutsideRange) {
  struct Case {
    int Y, M, D;
    bool Ok;
  };
  const Case Cases[] = {
      {1979, 12, 31, false}, {2100, 1, 1, false},  {1993, 2, 29, false}, {1993, 2, 30, false},
      {1993, 13, 1, false},  {1993, 0, 1, false},  {1993, 1, 0, false},  {1993, 4, 31, false},
      {1980, 1, 1, true},    {2099, 12, 31, true}, {1992, 2, 29, true},  {2000, 2, 29, true},
  };
  for (const Case& C : Cases) {
    plat::ResetSysDate(2024, 6, 15);
    plat::dosdate_t In{};
    In.year = static_cast<uint16_t>(C.Y);
    In.month = static_cast<uint8_t>(C.M);
    In.day = static_cast<uint8_t>(C.D);
    In.dayofweek = 99;  // never looked at
    int Rc = plat::SetSysDate(In);
    Ymd Got = Current();
    if (C.Ok) {
      EXPECT_EQ(Rc, 0) << C.Y << "-" << C.M << "-" << C.D;
      EXPECT_EQ(Got.Y * 10000 + Got.M * 100 + Got.D, C.Y * 10000 + C.M * 100 + C.D);
    } else {
      EXPECT_EQ(Rc, -1) << C.Y << "-" << C.M << "-" << C.D;
      EXPECT_EQ(Got.Y * 10000 + Got.M * 100 + Got.D, 20240615);
    }
  }
}

TEST_F(SysDateTest, GetDateGivesTheSameDay) {
  plat::ResetSysDate(1992, 1, 1);
  plat::date D{};
  plat::GetDate(D);
  EXPECT_EQ(D.da_year, 1992);
  EXPECT_EQ(D.da_mon, 1);
  EXPECT_EQ(D.da_day, 1);
}

}  // namespace
