// The dates people type: each form read into its day, relative to a Friday, and the words
// that are no date or read two ways refused with what was wrong.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "dates/DateWords.h"

namespace {

namespace chr = std::chrono;

// Relative words are counted from this day. Being late in December, it makes short steps cross the
// year: "+3" stays at 2026-12-28, while "+7d" lands on 2027-01-01.
const chr::sys_days Friday{chr::year{2026} / 12 / 25};

// "2027-01-05", or "--03-15" for a month and day of every year.
std::string Shown(const DateWord& D) {
  char Text[24];
  if (D.HasYear)
    std::snprintf(Text, sizeof Text, "%04d-%02u-%02u", D.Year, D.Mo, D.Day);
  else
    std::snprintf(Text, sizeof Text, "--%02u-%02u", D.Mo, D.Day);
  return Text;
}

TEST(DateWords, EachFormNamesItsDay) {
  // The two-digit years stand on both sides of the century split: 80 becomes 2080 and 95 becomes
  // 1995. A weekday word that names today's own weekday means a week ahead, so "fri" gives
  // 2027-01-01 and not 2026-12-25.
  const std::pair<const char*, const char*> Cases[] = {
      {"1/5/27", "2027-01-05"},     {"01/05/2027", "2027-01-05"}, {"2027-1-5", "2027-01-05"},
      {"2027-01-05", "2027-01-05"}, {"12/29/80", "2080-12-29"},   {"6/1/95", "1995-06-01"},
      {"2/29/27", "2027-02-29"},  // the month and day are checked, the calendar by the caller
      {"3/15", "--03-15"},          {"02/29", "--02-29"},         {"today", "2026-12-25"},
      {"TOMORROW", "2026-12-26"},   {"tom", "2026-12-26"},        {"fri", "2027-01-01"},
      {"Friday", "2027-01-01"},     {"sat", "2026-12-26"},        {"th", "2026-12-31"},
      {"w", "2026-12-30"},          {"+0", "2026-12-25"},         {"+3", "2026-12-28"},
      {"+7d", "2027-01-01"},        {"+2w", "2027-01-08"},        {"+1W", "2027-01-01"},
  };
  for (const auto& [Word, Want] : Cases) {
    // A fresh D for each word keeps the year or HasYear of the row before from hiding a field left
    // unset.
    DateWord D;
    std::string Why;
    // A refused word ends the test here, before D is compared, and the output carries the reason
    // given in Why.
    ASSERT_TRUE(ReadDateWord(Word, Friday, D, Why)) << Word << ": " << Why;
    EXPECT_EQ(Shown(D), Want) << Word;
  }
}

TEST(DateWords, WordsThatAreNoDateOrReadTwoWaysAreRefusedWithWhy) {
  // The second text need only occur somewhere in the message, so some rows give the full wording
  // and others just the part that tells the refusals apart.
  const std::pair<const char*, const char*> Cases[] = {
      {"t",
       "\"t\" reads several ways: today (Fri 2026-12-25), tomorrow (Sat 2026-12-26), tuesday "
       "(Tue 2026-12-29) or thursday (Thu 2026-12-31); write more of the word"},
      {"to", "\"to\" reads two ways: today (Fri 2026-12-25) or tomorrow (Sat 2026-12-26)"},
      {"S", "\"S\" reads two ways: saturday (Sat 2026-12-26) or sunday (Sun 2026-12-27)"},
      {"13/5/27", "\"13/5/27\" is not a date: the month comes first, as in 5/13/27"},
      {"25/12", "the month comes first, as in 12/25"},
      {"2027-13-1", "a month is 1 to 12 and a day 1 to 31"},
      {"1/32/27", "a month is 1 to 12 and a day 1 to 31"},
      {"0/5/27", "a month is 1 to 12 and a day 1 to 31"},
      {"2027/1/5", "\"2027/1/5\" is not a date; dates are M/D/YY"},
      {"1/5/027", "is not a date; dates are"},
      {"1-5-27", "is not a date; dates are"},
      {"+3m", "is not a date; dates are"},
      {"+", "is not a date; dates are"},
      {"fry", "is not a date; dates are"},
      {"", "is not a date; dates are"},
  };
  for (const auto& [Word, Says] : Cases) {
    DateWord D;
    // Neighbouring rows expect the same text, so a Why kept from the row before could pass for
    // this one's.
    std::string Why;
    EXPECT_FALSE(ReadDateWord(Word, Friday, D, Why)) << Word;
    EXPECT_NE(Why.find(Says), std::string::npos) << Word << ": " << Why;
  }
}

// ReadDateWord accepts a day up to 31 in whatever month; RealDay then decides whether that day
// exists, and hands it over in Day.
TEST(DateWords, RealDayHoldsTheCalendar) {
  DateWord D;
  std::string Why;
  chr::sys_days Day;
  ASSERT_TRUE(ReadDateWord("2/29/28", Friday, D, Why));
  EXPECT_TRUE(RealDay(D, Day));
  EXPECT_EQ(Day, chr::sys_days{chr::year{2028} / 2 / 29});
  ASSERT_TRUE(ReadDateWord("2/29/27", Friday, D, Why));
  EXPECT_FALSE(RealDay(D, Day));
  // With no year given the day must still be possible: April has 30 days in any year.
  ASSERT_TRUE(ReadDateWord("4/31", Friday, D, Why));
  EXPECT_FALSE(RealDay(D, Day));
}

}  // namespace
