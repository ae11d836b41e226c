// export and import on an installation: a round trip keeps every byte, the former notes
// become TAVOK.BAK, and a bad list, a missing file or notes open elsewhere change nothing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cli/CalendarProgram.h"
#include "cli/Cli.h"
#include "platform/dos/DataLock.h"
#include "platform/dos/DosFs.h"
#include "support/HostFiles.h"
#include "support/RunTickwell.h"

namespace fs = std::filesystem;
using twtest::Slurp;
using twtest::Spit;

namespace {

class Notes : public twtest::InstalledDrive {
 protected:
  void SetUp() override {
    InstalledDrive::SetUp();
    // A live note with bytes behind its terminators, and a fragment.
    std::string Bytes(115, '\0');
    Bytes.replace(11, 8, "01/01/93");
    Bytes.replace(20, 20, std::string("New Year\0older text", 19));
    Bytes[100] = '7';  // single bytes set directly: g++ 12 -O3 warns falsely on replace
    Bytes[104] = 'Y';
    Spit(Dat, Bytes + "\x01\x02");
  }
};

TEST_F(Notes, ExportThenImportKeepsEveryByteAndTheFormerFile) {
  const std::string Before = Slurp(Dat);
  const fs::path List = Root / "notes.txt";
  ASSERT_EQ(Tickwell({"export", List.string()}), 0) << Err;
  EXPECT_EQ((fs::status(List).permissions() & fs::perms::all),
            fs::perms::owner_read | fs::perms::owner_write);
  const std::string Text = Slurp(List);
  EXPECT_EQ(Text.rfind("# C:\\TAVO\\TAVOK.DAT: 1 records, 0 deleted, and a fragment\n", 0), 0u)
      << Text;
  ASSERT_EQ(Tickwell({"export"}), 0);
  EXPECT_EQ(Out, Text);

  Spit(List, Text + "N 07/04/94 3 Picnic\n");
  EXPECT_EQ(Tickwell({"import", List.string()}), 1) << "a note after the fragment";
  EXPECT_NE(Err.find("notes.txt:4: nothing may follow the fragment"), std::string::npos) << Err;
  EXPECT_EQ(Slurp(Dat), Before);
  EXPECT_FALSE(fs::exists(Bak));

  Spit(List, Text);
  ASSERT_EQ(Tickwell({"import", "--replace", List.string()}), 0) << Err;
  EXPECT_EQ(Out.rfind("Replaced 1 note with 1\n", 0), 0u) << Out;
  EXPECT_EQ(Slurp(Dat), Before);
  EXPECT_EQ(Slurp(Bak), Before);
  EXPECT_EQ(std::distance(fs::directory_iterator(Dat.parent_path()), fs::directory_iterator()), 2)
      << "a temporary file left";
}

// A data file larger than the format holds (here past 2 GiB, sparse) exports its first
// 32,767 records and says once that the rest is not read, and takes no import; at the bound
// itself nothing is said and the fragment behind the records is kept.
TEST_F(Notes, ExportReadsAtMost32767Records) {
  const std::string First = Slurp(Dat).substr(0, 115);
  fs::resize_file(Dat, 3ull << 30);
  ASSERT_EQ(Tickwell({"export"}), 0) << Err;
  EXPECT_EQ(Out.rfind("# C:\\TAVO\\TAVOK.DAT: 32767 records, 0 deleted\n", 0), 0u)
      << Out.substr(0, 200);
  EXPECT_NE(Out.find("New Year"), std::string::npos);
  EXPECT_NE(Err.find("holds more than 32767 records"), std::string::npos) << Err;
  EXPECT_EQ(Err.find("holds more", Err.find("holds more") + 1), std::string::npos) << Err;
  // The listings, which keep only the notes they show, read the same records.
  for (const std::vector<std::string>& Words :
       {std::vector<std::string>{"upcoming", "--all"}, {"search", "new year"}}) {
    ASSERT_EQ(Tickwell(Words), 0) << Words[0] << Err;
    EXPECT_NE(Out.find("New Year"), std::string::npos) << Words[0] << Out;
    EXPECT_NE(Err.find("holds more than 32767 records"), std::string::npos) << Err;
    EXPECT_EQ(Err.find("holds more", Err.find("holds more") + 1), std::string::npos) << Err;
  }
  // An import leaves such a file as the editor does: made of the records read, it would lose
  // the rest.
  Spit(Root / "more.txt", "Y 02/14/93 7 Valentine\n");
  for (const char* How : {"--replace", ""}) {
    std::vector<std::string> Words = {"import", (Root / "more.txt").string()};
    if (*How) Words.insert(Words.begin() + 1, How);
    EXPECT_EQ(Tickwell(Words), 1) << How;
    EXPECT_NE(Err.find("holds more than 32767 records"), std::string::npos) << Err;
    EXPECT_EQ(fs::file_size(Dat), 3ull << 30);
    EXPECT_FALSE(fs::exists(Bak));
  }
  // So does a removal, once it has listed the notes it read.
  EXPECT_EQ(Tickwell({"remove", "new year", "--yes"}), 1);
  EXPECT_NE(Out.find("New Year"), std::string::npos) << Out;
  EXPECT_NE(Err.find("it is left as it is, as the editor leaves it"), std::string::npos) << Err;
  EXPECT_EQ(fs::file_size(Dat), 3ull << 30);

  std::string Bytes;
  for (int I = 0; I < 32767; ++I) Bytes += First;
  Spit(Dat, Bytes + "\x01\x02");
  ASSERT_EQ(Tickwell({"export"}), 0) << Err;
  EXPECT_EQ(Out.rfind("# C:\\TAVO\\TAVOK.DAT: 32767 records, 0 deleted, and a fragment\n", 0), 0u);
  EXPECT_EQ(Err, "");
  // Standard output gets the list a block at a time; a file gets it whole: the same list.
  const std::string Streamed = Out;
  const fs::path List = Root / "all.txt";
  ASSERT_EQ(Tickwell({"export", List.string()}), 0) << Err;
  EXPECT_TRUE(Slurp(List) == Streamed);
}

// An import adds: the notes there stay, a note equal to one there is skipped, and the file
// is left as the editor's quit leaves it. Importing the same list again changes nothing.
TEST_F(Notes, ImportAddsTheNotesNotThereYet) {
  const std::string Before = Slurp(Dat);
  const fs::path List = Root / "more.txt";
  Spit(List, "N 07/04/94 3 Picnic\nY 01/01/93 7 New Year\nY 02/14/93 7 Valentine\ndeleted\n");
  ASSERT_EQ(Tickwell({"import", List.string()}), 0) << Err;
  EXPECT_EQ(Out.substr(0, Out.find('\n')),
            "Added 2 notes; skipped 1 already there; the notes before are in TAVOK.BAK");
  EXPECT_EQ(Slurp(Bak), Before);
  ASSERT_EQ(Tickwell({"export"}), 0);
  EXPECT_NE(Out.find("# C:\\TAVO\\TAVOK.DAT: 3 records, 0 deleted\n"), std::string::npos) << Out;
  EXPECT_NE(Out.find(" Y 01/01/93 7 New Year\\x00older text\nY 02/14/93 7 Valentine\n"
                     "N 07/04/94 3 Picnic\n"),
            std::string::npos)
      << Out;

  const std::string After = Slurp(Dat);
  ASSERT_EQ(Tickwell({"import", List.string()}), 0) << Err;
  EXPECT_EQ(Out, "Added 0 notes; skipped 3 already there; nothing written\n");
  EXPECT_EQ(Slurp(Dat), After);
  EXPECT_EQ(Slurp(Bak), Before);

  // The limit of a data file holds for the notes there and those added together.
  std::string Full;
  for (int I = 0; I < 32766; ++I) Full += After.substr(0, 115);
  Spit(Dat, Full);
  Spit(List, "Y 03/01/93 7 one\nY 03/02/93 7 two\n");
  EXPECT_EQ(Tickwell({"import", List.string()}), 1);
  EXPECT_NE(Err.find("32768 notes together; a data file holds at most 32767"), std::string::npos)
      << Err;
  EXPECT_EQ(Slurp(Dat), Full);
}

TEST_F(Notes, ImportRefusesAndChangesNothing) {
  const std::string Before = Slurp(Dat);
  const fs::path List = Root / "list.txt";
  Spit(List, "Y 01/01/93 7 fine\nY 13/01/93 7 no such month\n\nQ 01/01/93 7 no such flag\n");
  EXPECT_EQ(Tickwell({"import", List.string()}), 1);
  EXPECT_NE(Err.find("list.txt:2: the date"), std::string::npos) << Err;
  EXPECT_NE(Err.find("list.txt:4: the yearly flag"), std::string::npos) << Err;
  EXPECT_EQ(Err.find("list.txt:1:"), std::string::npos) << Err;

  Spit(List, "# only a comment\n\n");
  EXPECT_EQ(Tickwell({"import", List.string()}), 1);
  EXPECT_NE(Err.find("holds no notes"), std::string::npos) << Err;

  EXPECT_EQ(Tickwell({"import", (Root / "missing.txt").string()}), 1);
  EXPECT_NE(Err.find("missing.txt: No such file"), std::string::npos) << Err;

  // An editor elsewhere holds the notes.
  Spit(List, "Y 01/01/93 7 fine\n");
  const int Lock = plat::TryLockData("C:\\TAVO\\TAVOK.DAT");
  ASSERT_GE(Lock, 0);
  EXPECT_EQ(Tickwell({"import", List.string()}), 1);
  plat::UnlockData(Lock);
  EXPECT_NE(Err.find("close the editor"), std::string::npos) << Err;

  EXPECT_EQ(Slurp(Dat), Before);
  EXPECT_FALSE(fs::exists(Bak));
  EXPECT_EQ(Tickwell({"import"}), 2);
}

TEST_F(Notes, ExportIntoTheNotesOwnFilesIsRefused) {
  const std::string Before = Slurp(Dat);
  Spit(Bak, Before);
  fs::create_symlink(Dat, Root / "link-to-notes");
  for (const fs::path& Into : {Dat, Bak, Root / "link-to-notes"}) {
    EXPECT_EQ(Tickwell({"export", Into.string()}), 1) << Into;
    EXPECT_NE(Err.find("Nothing written"), std::string::npos) << Err;
  }
  EXPECT_EQ(Slurp(Dat), Before);
  EXPECT_EQ(Slurp(Bak), Before);
}

TEST_F(Notes, AfterAnUninstallTheKeptNotesAreReadAndNothingRuns) {
  // Uninstalled, the notes kept on D:, as the uninstall named them.
  fs::remove(Root / "C" / "REMCK.BAT");
  fs::create_directories(Root / "D" / "TAVO");
  fs::rename(Dat, Root / "D" / "TAVO" / "TAVOK.DAT");
  plat::SetDriveMap('D', (Root / "D").string());
  ASSERT_EQ(Tickwell({"export"}), 0) << Err;
  EXPECT_EQ(Out.rfind("# D:\\TAVO\\TAVOK.DAT: ", 0), 0u) << Out;
  EXPECT_NE(Out.find("New Year"), std::string::npos) << Out;

  for (const char* Sub : {"check", "edit"}) {
    EXPECT_EQ(Tickwell({Sub}), 1) << Sub;
    EXPECT_NE(Err.find("not installed yet"), std::string::npos) << Sub << Err;
  }
  // Without the notes too, nothing is found.
  fs::remove_all(Root / "D" / "TAVO");
  for (const char* Sub : {"export", "check", "edit"}) {
    EXPECT_EQ(Tickwell({Sub}), 1) << Sub;
    EXPECT_NE(Err.find("not installed yet"), std::string::npos) << Sub << Err;
    EXPECT_NE(Err.find("tickwell install"), std::string::npos) << Sub << Err;
  }
}

TEST(CalendarLooks, CalendarsAreToldByTheirFirstLine) {
  EXPECT_TRUE(cli::LooksLikeCalendar("BEGIN:VCALENDAR\r\n"));
  EXPECT_TRUE(cli::LooksLikeCalendar("\xEF\xBB\xBF\r\n  begin:vcalendar\n"));
  EXPECT_FALSE(cli::LooksLikeCalendar("# notes\nY 01/01/93 7 BEGIN:VCALENDAR\n"));
  EXPECT_FALSE(cli::LooksLikeCalendar("BEGIN:VCAL"));
}

}  // namespace
