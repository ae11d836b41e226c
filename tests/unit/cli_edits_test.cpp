// remove and change on an installation, each with notes that one TEXT picks more than one
// of; due by the check's own window; month's grid as text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datafile/NoteMerge.h"
#include "datafile/NoteText.h"
#include "platform/dos/DataLock.h"
#include "platform/pc/SysDate.h"
#include "platform/term/Teletype.h"
#include "support/RunTickwell.h"

namespace fs = std::filesystem;
using twtest::Slurp;

namespace {

// Fields with bytes behind their terminators, a deleted record and a fragment: what every
// writer must leave as it was.
const char Notes[] =
    "id=X1 lmd=11/30/26 Y 12/29/80 7 Anna's birthday\\x00old\n"
    "N 01/04/27 3 Dentist at nine\\x00junk\n"
    "deleted\n"
    "N 01/05/27 3 Dentist\n"
    "Y 01/01/93 7 New Year's Day\n"
    "fragment tail\n";

class Edits : public twtest::InstalledDrive {
 protected:
  void SetUp() override {
    InstalledDrive::SetUp();
    plat::ResetSysDate(2026, 12, 25);
    plat::TeleSetFake(false, "");
    PutNotes(Notes);
    Before = Slurp(Dat);
  }
  void TearDown() override {
    plat::ResetTeletype();
    plat::ResetSysDate();
    InstalledDrive::TearDown();
  }

  // The file as it was, record At given the bytes Bytes from Offset on.
  std::string With(size_t At, size_t Offset, const std::string& Bytes) const {
    std::string Out = Before;
    Out.replace(At * 115 + Offset, Bytes.size(), Bytes);
    return Out;
  }

  std::string Before;
};

TEST_F(Edits, RemoveListsAsksOnceAndTakesOutOnlyWhatItListed) {
  // No terminal to ask on: --yes is needed, and nothing goes without it.
  EXPECT_EQ(Tickwell({"remove", "dentist"}), 1);
  EXPECT_EQ(Out,
            "Mon 2027-01-04  in 10 days  Dentist at nine\n"
            "Tue 2027-01-05  in 11 days  Dentist\n");
  EXPECT_NE(Err.find("give --yes to remove them. Nothing removed"), std::string::npos) << Err;
  // At a terminal one question for both; no is no.
  plat::TeleSetFake(true, "n");
  EXPECT_EQ(Tickwell({"remove", "DENTIST"}), 1);
  EXPECT_EQ(Err, "Remove these 2 notes? [y/N] n\nNothing removed.\n");
  EXPECT_EQ(Slurp(Dat), Before);
  EXPECT_FALSE(fs::exists(Bak));

  // --date narrows the two to one; the rest stays byte for byte, in its order.
  plat::TeleSetFake(true, "y");
  EXPECT_EQ(Tickwell({"remove", "dentist", "--date", "1/5/27"}), 0) << Err;
  EXPECT_EQ(Err, "Remove this note? [y/N] y\n");
  EXPECT_EQ(Out.rfind("Tue 2027-01-05  in 11 days  Dentist\n"
                      "Removed 1 note; the notes before are in C:\\TAVO\\TAVOK.BAK",
                      0),
            0u)
      << Out;
  std::string Want = Before;
  Want.erase(3 * 115, 115);
  EXPECT_EQ(Slurp(Dat), Want);
  EXPECT_EQ(Slurp(Bak), Before);

  EXPECT_EQ(Tickwell({"remove", "dentist", "--date", "fri", "--yes"}), 1);
  EXPECT_NE(Err.find("no note holds \"dentist\" on fri. Nothing removed"), std::string::npos)
      << Err;
  EXPECT_EQ(Tickwell({"remove", "dentist", "--date", "t", "--yes"}), 1);
  EXPECT_NE(Err.find("reads several ways"), std::string::npos) << Err;

  // An editor elsewhere holds the notes: listed, then refused, nothing written.
  const int Lock = plat::TryLockData("C:\\TAVO\\TAVOK.DAT");
  ASSERT_GE(Lock, 0);
  EXPECT_EQ(Tickwell({"remove", "nine", "--yes"}), 1);
  plat::UnlockData(Lock);
  EXPECT_EQ(Out, "Mon 2027-01-04  in 10 days  Dentist at nine\n");
  EXPECT_NE(Err.find("close the editor and remove again"), std::string::npos) << Err;
  EXPECT_EQ(Slurp(Dat), Want);

  // --yes without a terminal: listed and taken out, the rest as it was.
  plat::TeleSetFake(false, "");
  EXPECT_EQ(Tickwell({"remove", "birthday", "--yes"}), 0) << Err;
  EXPECT_EQ(Out,
            "Tue 2026-12-29  in 4 days  Anna's birthday (yearly)\n"
            "Removed 1 note; the notes before are in C:\\TAVO\\TAVOK.BAK (" +
                Bak.string() + ").\n");
  EXPECT_EQ(Err, "");
  EXPECT_EQ(Slurp(Bak), Want);
  EXPECT_EQ(Slurp(Dat), Want.substr(115));
}

// A file of many notes, where each writer copies the former records in runs of more than a
// megabyte: removed, changed and added notes leave every other byte as it was, the records
// behind a removed one a place on, an added one where the merge puts it; a removal of many
// notes lists them before it takes the lock.
TEST_F(Edits, WritersOfManyNotesKeepEveryOtherByte) {
  constexpr int N = 12000;
  std::string Bytes;
  for (int I = 0; I < N; ++I) {
    std::string R(115, '\0');
    char Date[9];
    std::snprintf(Date, sizeof Date, "%02d/%02d/93", 1 + I * 12 / N, 1 + I * 28 * 12 / N % 28);
    const std::string Event = "Note number " + std::to_string(I) + " about something";
    R.replace(11, 8, Date);
    R.replace(20, Event.size(), Event);
    R.replace(100, 1, "7");
    R.replace(104, 1, "Y");
    Bytes += R;
  }
  twtest::Spit(Dat, Bytes);
  ASSERT_EQ(Tickwell({"remove", "number 4321 ", "--yes"}), 0) << Err;
  std::string Want = Bytes;
  Want.erase(4321 * 115, 115);
  EXPECT_EQ(Slurp(Dat), Want);
  EXPECT_EQ(Slurp(Bak), Bytes);

  ASSERT_EQ(Tickwell({"change", "number 9000 ", "--notice", "3"}), 0) << Err;
  const std::string Removed = Want;
  Want.replace(8999 * 115 + 100, 2, std::string("3\0", 2));
  EXPECT_EQ(Slurp(Dat), Want);
  EXPECT_EQ(Slurp(Bak), Removed);

  // More notes than are listed under the lock: listed first, then removed all the same.
  ASSERT_EQ(Tickwell({"remove", "number 119", "--yes"}), 0) << Err;
  std::string Kept;
  for (size_t At = 0; At < Want.size(); At += 115)
    if (Want.compare(At + 20, 15, "Note number 119") != 0) Kept += Want.substr(At, 115);
  EXPECT_EQ(Kept.size(), Want.size() - 111 * 115);
  EXPECT_NE(Out.find("Removed 111 notes"), std::string::npos) << Out.substr(0, 300);
  EXPECT_EQ(Slurp(Dat), Kept);
  Want = Kept;

  ASSERT_EQ(Tickwell({"add", "6/15", "In the middle"}), 0) << Err;
  std::vector<RemRecordInfo> Former, Now, Merged;
  std::string Frag;
  SplitDataBytes(Want, Former, Frag);
  SplitDataBytes(Slurp(Dat), Now, Frag);
  std::vector<RemRecordInfo> Added;
  for (const RemRecordInfo& R : Now)
    if (std::strcmp(R.Event, "In the middle") == 0) Added.push_back(R);
  ASSERT_EQ(Added.size(), 1u);
  EXPECT_STREQ(Added[0].Date, "06/15/26");
  MergeNotes(Former, Added, Merged);
  EXPECT_EQ(JoinDataBytes(Now, ""), JoinDataBytes(Merged, ""));
}

TEST_F(Edits, ChangeChangesOneNoteInItsPlaceAndNoOtherByte) {
  // Two notes hold "dent" and neither is it: both listed, nothing changed.
  EXPECT_EQ(Tickwell({"change", "dent", "--notice", "1"}), 1);
  EXPECT_EQ(Out,
            "Mon 2027-01-04  in 10 days  Dentist at nine\n"
            "Tue 2027-01-05  in 11 days  Dentist\n");
  EXPECT_NE(Err.find("2 notes hold \"dent\"; tell which with --date or more of its text"),
            std::string::npos)
      << Err;
  EXPECT_EQ(Slurp(Dat), Before);

  // "dentist" is the whole text of one of them: that one.
  EXPECT_EQ(Tickwell({"change", "dentist", "--notice", "14"}), 0) << Err;
  EXPECT_EQ(Out, "Tue 2027-01-05  in 11 days  Dentist\n");
  EXPECT_EQ(Slurp(Dat), With(3, 100, std::string("14\0", 3)));
  EXPECT_EQ(Slurp(Bak), Before);
  Before = Slurp(Dat);

  // A shorter text: its terminator, and the bytes behind it as they were.
  EXPECT_EQ(Tickwell({"change", "nine", "--date", "2027-1-4", "--text", "Dentist at 9"}), 0) << Err;
  EXPECT_EQ(Out, "Mon 2027-01-04  in 10 days  Dentist at 9\n");
  EXPECT_EQ(Slurp(Dat), With(1, 20, std::string("Dentist at 9\0", 13)));
  Before = Slurp(Dat);

  // Once: on the day it next comes. A new date sets the yearly flag, as the editor's does.
  EXPECT_EQ(Tickwell({"change", "anna", "--once"}), 0) << Err;
  EXPECT_EQ(Out, "Tue 2026-12-29  in 4 days  Anna's birthday\n");
  EXPECT_EQ(Slurp(Dat), With(0, 11, "12/29/26").replace(104, 1, "N"));
  EXPECT_EQ(Tickwell({"change", "anna", "--to", "3/15"}), 0) << Err;
  EXPECT_EQ(Out, "Mon 2027-03-15  in 80 days  Anna's birthday (yearly)\n");
  EXPECT_NE(Slurp(Dat).find("03/15/26"), std::string::npos);

  const std::pair<std::vector<std::string>, const char*> Refused[] = {
      {{"change", "anna", "--to", "3/15", "--once"}, "3/15 names no year"},
      {{"change", "anna", "--once", "--to", "12/24/26"}, "12/24/26 has passed"},
      {{"change", "anna", "--text", "a~b"}, "not ~"},
      {{"change", "anna", "--notice", "1000"}, "0 to 999"},
      {{"change", "nobody", "--notice", "1"}, "no note holds \"nobody\". Nothing changed"},
  };
  Before = Slurp(Dat);
  for (const auto& [Words, Says] : Refused) {
    EXPECT_EQ(Tickwell(Words), 1) << Words[1];
    EXPECT_NE(Err.find(Says), std::string::npos) << Err;
  }
  EXPECT_EQ(Slurp(Dat), Before);
}

TEST_F(Edits, DueIsWhatTheCheckWouldShowWithItsExitStatus) {
  // The check counts 02/29 as 03/01 (its year has 365 days): a note of 03/01 is due then.
  plat::ResetSysDate(2028, 2, 29);
  PutNotes("Y 03/01/93 0 March\nN 02/28/28 3 Yesterday's\ndeleted\nY 01/02/93 5 Later\n");
  EXPECT_EQ(Tickwell({"due"}), 0) << Err;
  EXPECT_EQ(Out, "Wed 2028-03-01  tomorrow  March (yearly)\n");
  EXPECT_EQ(Tickwell({"upcoming", "0"}), 0);
  EXPECT_EQ(Out, "Nothing is coming today.\n");
  // A yearly note's window runs over the turn of the year.
  plat::ResetSysDate(2026, 12, 30);
  EXPECT_EQ(Tickwell({"due"}), 0) << Err;
  EXPECT_EQ(Out, "Sat 2027-01-02  in 3 days  Later (yearly)\n");
  plat::ResetSysDate(2026, 6, 1);
  EXPECT_EQ(Tickwell({"due"}), 1);
  EXPECT_EQ(Out, "");
  EXPECT_EQ(Tickwell({"due", "--json"}), 1);
  EXPECT_EQ(Out, "[]\n");
  EXPECT_EQ(Tickwell({"due", "today"}), 2);
}

TEST_F(Edits, MonthIsAGridWithItsNotesUnder) {
  PutNotes("Y 12/29/80 7 Anna's birthday\nN 12/25/26 0 Party\nN 01/05/27 3 Dentist\n");
  EXPECT_EQ(Tickwell({"month"}), 0) << Err;
  EXPECT_EQ(Out,
            "          December 2026\n"
            " Su   Mo   Tu   We   Th   Fr   Sa\n"
            "            1    2    3    4    5\n"
            "  6    7    8    9   10   11   12\n"
            " 13   14   15   16   17   18   19\n"
            " 20   21   22   23   24  [25]* 26\n"
            " 27   28  [29]  30   31\n"
            "[  ] a day with notes, * today\n"
            "\n"
            "Fri 2026-12-25  today  Party\n"
            "Tue 2026-12-29  in 4 days  Anna's birthday (yearly)\n");
  EXPECT_EQ(Tickwell({"month", "2/2027"}), 0) << Err;
  EXPECT_NE(Out.find("\n 28\n"), std::string::npos) << Out;
  EXPECT_NE(Out.find("No note in February 2027.\n"), std::string::npos) << Out;
  EXPECT_EQ(Tickwell({"month", "13/2027"}), 2);
}

}  // namespace
