// The daily commands on an installation: upcoming on the real calendar, search, and add
// with the editor's checks, sorted as the editor's quit leaves the file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cli/Cli.h"
#include "datafile/NoteText.h"
#include "platform/dos/DataLock.h"
#include "platform/dos/DosFs.h"
#include "platform/pc/SysDate.h"
#include "support/HostFiles.h"
#include "support/RunTickwell.h"

namespace fs = std::filesystem;
using twtest::Slurp;

namespace {

class Daily : public twtest::InstalledDrive {
 protected:
  void SetUp() override {
    InstalledDrive::SetUp();
    // A user's UTF-8 locale: the messages quote the characters typed as they are.
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }

  void TearDown() override {
    plat::ResetSysDate();
    std::setlocale(LC_CTYPE, "C");
    InstalledDrive::TearDown();
  }

  std::string Notes() {
    EXPECT_EQ(Tickwell({"export"}), 0) << Err;
    return Out.substr(Out.find('\n') + 1);
  }
};

struct UpcomingCase {
  const char* What;
  int Y, M, D;  // today
  std::vector<std::string> Args;
  const char* Notes;
  const char* Expected;
};

const UpcomingCase UpcomingCases[] = {
    {"across the year end, by day and then in file order, deleted and past notes left out",
     2026,
     12,
     28,
     {},
     "Y 01/02/93 7 Party\n"
     "N 12/31/26 0 Dentist\n"
     "deleted\n"
     "Y 12/29/80 7 Anna's birthday\n"
     "Y 12/27/93 7 Was yesterday\n"
     "N 12/27/26 7 One-time, passed\n"
     "N 12/28/26 7 Today's one\n"
     "Y 12/31/99 7 New Year's Eve\n"
     "N 01/12/27 7 Fifteen days on\n",
     "Mon 2026-12-28  today  Today's one\n"
     "Tue 2026-12-29  tomorrow  Anna's birthday (yearly)\n"
     "Thu 2026-12-31  in 3 days  Dentist\n"
     "Thu 2026-12-31  in 3 days  New Year's Eve (yearly)\n"
     "Sat 2027-01-02  in 5 days  Party (yearly)\n"},
    {"02/29 on 02/28 of a common year",
     2027,
     2,
     28,
     {"1"},
     "Y 02/29/92 3 Leap\nY 03/01/93 3 March\n",
     "Sun 2027-02-28  today  Leap (yearly)\nMon 2027-03-01  tomorrow  March (yearly)\n"},
    {"02/29 on 02/28 of a leap year",
     2028,
     2,
     28,
     {"1"},
     "Y 02/29/92 3 Leap\nY 03/01/93 3 March\n",
     "Tue 2028-02-29  tomorrow  Leap (yearly)\n"},
    {"02/29 from 03/01 of a common year",
     2027,
     3,
     1,
     {"--all"},
     "Y 02/29/92 3 Leap\nY 03/01/93 3 March\n",
     "Mon 2027-03-01  today  March (yearly)\nTue 2028-02-29  in 365 days  Leap (yearly)\n"},
    {"02/29 from 03/01 of a leap year",
     2028,
     3,
     1,
     {"--all"},
     "Y 02/29/92 3 Leap\n",
     "Wed 2029-02-28  in 364 days  Leap (yearly)\n"},
    {"one-time notes: 90 to 99 in the 1990s, 00 to 89 in 2000 to 2089",
     1995,
     6,
     1,
     {"--all"},
     "N 06/01/89 0 Eighty-nine\nN 06/05/05 0 Oh-five\nN 06/05/95 0 Ninety-five\n"
     "N 05/31/95 0 Yesterday\nN 06/05/90 0 Ninety\n",
     "Mon 1995-06-05  in 4 days  Ninety-five\nSun 2005-06-05  in 3657 days  Oh-five\n"
     "Wed 2089-06-01  in 34334 days  Eighty-nine\n"},
    {"nothing coming",
     2026,
     12,
     28,
     {"3"},
     "N 01/01/27 7 Far\ndeleted\n",
     "Nothing is coming today or in the next 3 days.\n"},
};

TEST_F(Daily, UpcomingListsTheNotesComingOnTheRealCalendar) {
  for (const UpcomingCase& C : UpcomingCases) {
    PutNotes(C.Notes);
    plat::ResetSysDate(C.Y, C.M, C.D);
    std::vector<std::string> Words = {"upcoming"};
    Words.insert(Words.end(), C.Args.begin(), C.Args.end());
    EXPECT_EQ(Tickwell(Words), 0) << C.What << Err;
    EXPECT_EQ(Out, C.Expected) << C.What;
  }
  EXPECT_EQ(Tickwell({"upcoming", "-3"}), 2);
  EXPECT_EQ(Tickwell({"upcoming", "7", "--all"}), 2);
}

TEST_F(Daily, SearchFindsTheTextInAnyCaseAsGrepDoes) {
  plat::ResetSysDate(2026, 12, 28);
  PutNotes(
      "Y 03/05/93 7 Dentist at nine\nN 12/01/26 7 dentist, passed\n"
      "Y 06/24/93 7 caf\xC3\x89 with Jos\xC3\xA9\ndeleted\n");
  EXPECT_EQ(Tickwell({"search", "DENTIST"}), 0) << Err;
  EXPECT_EQ(Out,
            "Tue 2026-12-01  27 days ago  dentist, passed\n"
            "Fri 2027-03-05  in 67 days  Dentist at nine (yearly)\n");
  EXPECT_EQ(Tickwell({"search", "Caf\xC3\xA9", "WITH"}), 0) << Err;
  EXPECT_NE(Out.find("2027-06-24"), std::string::npos) << Out;
  EXPECT_EQ(Tickwell({"search", "////"}), 1);
  EXPECT_EQ(Out, "");
  EXPECT_EQ(Tickwell({"search"}), 2);
}

TEST_F(Daily, AddTakesEachDateFormAndLeavesTheFileSortedWithItsBackup) {
  plat::ResetSysDate(2026, 12, 25);
  PutNotes("Y 01/01/93 7 New Year\nY 12/31/93 7 New Year's Eve\n");
  const std::string Before = Slurp(Dat);
  const std::pair<const char*, const char*> Forms[] = {
      {"12/29/26", "Tue 2026-12-29  in 4 days  Anna's birthday (yearly)\n"},
      {"12/30/2026", "Wed 2026-12-30  in 5 days  Anna's birthday (yearly)\n"},
      {"2026-12-28", "Mon 2026-12-28  in 3 days  Anna's birthday (yearly)\n"},
  };
  for (const auto& [Date, Line] : Forms) {
    ASSERT_EQ(Tickwell({"add", Date, "Anna's", "birthday", "--yearly"}), 0) << Date << Err;
    EXPECT_EQ(Out, Line);
  }
  EXPECT_EQ(Tickwell({"add", "--notice", "14", "2027-01-15", "Jos\xC3\xA9", "M\xC3\xBCller"}), 0)
      << Err;
  // Outside a UTF-8 locale (as here) letters beyond ASCII are printed as their base letters.
  EXPECT_EQ(Out, "Fri 2027-01-15  in 21 days  Jose Muller\n");
  EXPECT_EQ(Notes(),
            "Y 01/01/93 7 New Year\n"
            "N 01/15/27 14 Jos\xC3\xA9 M\xC3\xBCller\n"
            "Y 12/28/26 7 Anna's birthday\n"
            "Y 12/29/26 7 Anna's birthday\n"
            "Y 12/30/26 7 Anna's birthday\n"
            "Y 12/31/93 7 New Year's Eve\n");
  // The stored bytes are code page 437: é is 0x82, ü 0x81.
  EXPECT_NE(Slurp(Dat).find("Jos\x82 M\x81ller"), std::string::npos);
  EXPECT_EQ(Slurp(Bak).size(), Before.size() + 3 * 115) << "the file before the last add";

  EXPECT_EQ(Tickwell({"add", "12/29/26", "Anna's birthday", "--yearly"}), 0);
  EXPECT_EQ(Out.rfind("Already there, not added again: Tue 2026-12-29", 0), 0u) << Out;
}

// ø and Ø, which the code page lacks, are stored as o and O, and add says so; search finds
// them as they are stored. They never become φ, the Greek letter that looks alike.
TEST_F(Daily, AddStoresOWithAStrokeAsOAndSaysSo) {
  plat::ResetSysDate(2026, 12, 25);
  PutNotes("Y 01/01/93 7 New Year\n");
  ASSERT_EQ(Tickwell({"add", "12/29/26", "\xC3\x86r\xC3\xB8 and \xC3\x98ster\xC3\xB8"}), 0) << Err;
  EXPECT_EQ(Err, "tickwell: replaced what code page 437 lacks: \xC3\xB8 as o, \xC3\x98 as O\n");
  EXPECT_EQ(Out, "Tue 2026-12-29  in 4 days  Aro and Ostero\n");
  EXPECT_NE(Slurp(Dat).find("\x92ro and Ostero"), std::string::npos);
  EXPECT_EQ(Tickwell({"search", "\xC3\x98STER\xC3\x98"}), 0) << Err;
  EXPECT_EQ(Out, "Tue 2026-12-29  in 4 days  Aro and Ostero\n");
}

TEST_F(Daily, AddRefusesWhatTheEditorWouldRefuseAndWritesNothing) {
  plat::ResetSysDate(2026, 12, 25);
  PutNotes("Y 01/01/93 7 New Year\n");
  const std::string Before = Slurp(Dat);
  const std::vector<std::pair<std::vector<std::string>, const char*>> Bad = {
      {{"add", "13/01/26", "x"}, "the month comes first, as in 01/13/26"},
      {{"add", "2026-12-32", "x"}, "a month is 1 to 12 and a day 1 to 31"},
      {{"add", "12-29", "x"}, "dates are M/D/YY, MM/DD/YYYY, YYYY-M-D, M/D (every year)"},
      {{"add", "2027-02-29", "x"}, "not a day of the calendar"},
      {{"add", "2026-12-24", "x"}, "has passed"},
      {{"add", "2095-01-01", "x"}, "1990 to 2089"},
      {{"add", "12/29/26", " "}, "no text"},
      {{"add", "12/29/26", std::string(80, 'a')}, "at most 79"},
      {{"add", "12/29/26", "a~b"}, "not ~"},
      {{"add", "12/29/26", "5 \xE2\x82\xAC"},
       "\"\xE2\x82\xAC\" (U+20AC) is not a character of code page 437"},
      {{"add", "12/29/26", "x", "--notice", "1000"}, "0 to 999"},
  };
  for (const auto& [Words, Says] : Bad) {
    EXPECT_EQ(Tickwell(Words), 1) << Words[1] << Words[2];
    EXPECT_NE(Err.find(Says), std::string::npos) << Err;
    EXPECT_NE(Err.find("Nothing written"), std::string::npos) << Err;
  }
  EXPECT_EQ(Tickwell({"add", "12/29/26"}), 2);
  EXPECT_EQ(Tickwell({"add", "12/29/26", "x", "--every-year"}), 2);

  // An editor elsewhere holds the notes.
  const int Lock = plat::TryLockData("C:\\TAVO\\TAVOK.DAT");
  ASSERT_GE(Lock, 0);
  EXPECT_EQ(Tickwell({"add", "12/29/26", "x"}), 1);
  plat::UnlockData(Lock);
  EXPECT_NE(Err.find("close the editor and add again"), std::string::npos) << Err;

  EXPECT_EQ(Slurp(Dat), Before);
  EXPECT_FALSE(fs::exists(Bak));
}

TEST_F(Daily, DashHIsHelp) {
  EXPECT_EQ(Tickwell({"-h"}), 0);
  EXPECT_EQ(Out.rfind("usage: tickwell", 0), 0u);
  EXPECT_NE(Out.find("tickwell upcoming 30"), std::string::npos);
  // The editor's keys, for terminals that take F1 and F10 themselves: no installation needed.
  EXPECT_EQ(Tickwell({"edit", "--help"}), 0);
  EXPECT_NE(Out.find("Alt+1 to Alt+0   F1 to F10"), std::string::npos) << Out;
}

}  // namespace
