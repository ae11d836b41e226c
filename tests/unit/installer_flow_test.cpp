// The installer from start to end: drive count and choice, free-space test, the files it
// leaves, and the runs that must end with 99 and nothing written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "host/LoginHook.h"
#include "installer/Install.h"
#include "installer_fixture.h"
#include "platform/dos/DataLock.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/HostFile.h"
#include "platform/term/Keyboard.h"
#include "platform/term/StdOut.h"
#include "shell/CmdInterp.h"
#include "support/HostFiles.h"
#include "support/TempDrives.h"

namespace fs = std::filesystem;

namespace {

using twtest::Slurp;
using twtest::Spit;

// =======================================================================================
// GetDrvLtr
// =======================================================================================

TEST(GetDrvLtrTest, TakesOnlyLettersOfTheList) {
  using namespace std::string_literals;
  struct {
    std::string Keys;
    const char* Ltr;
    size_t Left;
  } Cases[] = {
      {"d", "D", 0},
      {"Dx", "D", 1},
      {"E \r\x1b"
       "c",
       "C", 0},          // not in the list, blank, Enter, Esc: ignored
      {"\0D"s, "D", 0},  // F10: the 0 is ignored, scan code 68 is "D"
      {"\0C"s, "C", 0},  // F9
      {"\xe3\xe4"
       "d",
       "D", 0},     // 227 - 32 is no letter of the list
      {"", "", 0},  // the keys end: nothing chosen, no waiting
  };
  for (auto& K : Cases) {
    SCOPED_TRACE(K.Keys);
    plat::KbdSetScript(K.Keys);
    char Ltr[4] = "?";
    GetDrvLtr("C D ", Ltr);
    EXPECT_STREQ(Ltr, K.Ltr);
    EXPECT_EQ(plat::KbdScriptLeft(), K.Left);
  }
  plat::ResetKeyboard();
}

// =======================================================================================
// Drive count, choice and free space
// =======================================================================================

TEST_F(InstallTest, OnlyDriveCWithEnoughSpaceInstallsWithoutAQuestion) {
  Drives({Exactly});
  EXPECT_EQ(Run(""), 0);
  EXPECT_EQ(Out, Title + "TAVOK.EXE\n        1 file(s) copied\n        1 file(s) copied\n" +
                     Success + HookLine());
  EXPECT_EQ(FakeQueries, 3);  // C:, D: (fails), then C: for its space
  EXPECT_EQ(Slurp(D('C') / "AUTOEXEC.BAT"),
            "echo off\r\nC:\\TAVO\\TAVOK CK C:\\TAVO\\\r\necho on\r\n");
  EXPECT_EQ(Slurp(D('C') / "REMCK.BAT"),
            "echo off\r\nC:\\TAVO\\TAVOK CK C:\\TAVO\\\r\necho on\r\n");
  EXPECT_EQ(Slurp(D('C') / "REMADD.BAT"),
            "echo off\r\nC:\\TAVO\\TAVOK ADDDEL C:\\TAVO\\\r\necho on\r\n");
  EXPECT_EQ(Slurp(D('C') / "TAVO" / "TAVOK.EXE"), "the program");
  EXPECT_EQ(Slurp(D('C') / "TAVO" / "TAVOK.DAT"), "starting notes");
  EXPECT_FALSE(fs::exists(D('C') / "TAVO" / "TAVSETUP.EXE"));
  EXPECT_FALSE(fs::exists(D('C') / "AUTOEXEC.REM"));
  const std::string Profile = Slurp(Home / ".profile");
  EXPECT_NE(Profile.find(" TICKWELL_DRIVE_C='" + D('C').string() + "' "), std::string::npos);
  EXPECT_NE(Profile.find(" '" + (Dist / "tickwell-cmd").string() + "' --boot 'C:\\AUTOEXEC.BAT'"),
            std::string::npos);
  // The program stays a program; the notes are the user's alone.
  EXPECT_EQ(fs::status(D('C') / "TAVO" / "TAVOK.EXE").permissions() & fs::perms::owner_exec,
            fs::perms::owner_exec);
  EXPECT_EQ(fs::status(D('C') / "TAVO" / "TAVOK.DAT").permissions(), fs::perms(0600));
}

TEST_F(InstallTest, OnlyDriveCShortOfSpaceEndsWith99AndWritesNothing) {
  Drives({JustShort});
  Spit(D('C') / "AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
  EXPECT_EQ(Run("yY"), 99);
  EXPECT_EQ(Out, Title +
                     "\nDrive C does not have enough free space. It only has 109999."
                     "\nYou need to free up some space on it then re-install.");
  EXPECT_EQ(plat::KbdScriptLeft(), 2u);
  EXPECT_EQ(Slurp(D('C') / "AUTOEXEC.BAT"), "PATH C:\\DOS\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(D('C')), fs::directory_iterator()), 1);
}

// The product is taken in 32 bits and compared signed: a huge answer reads as negative.
TEST_F(InstallTest, FreeSpaceIsASigned32BitProduct) {
  Drives({{65535, 128, 512}});
  EXPECT_EQ(Run(""), 99);
  EXPECT_NE(Out.find("It only has -65536."), std::string::npos);
}

TEST_F(InstallTest, TwoDrivesAskAndIgnoreOtherKeys) {
  Drives({Plenty, Plenty});
  EXPECT_EQ(Run("E \rdY"), 0);
  EXPECT_EQ(Out.substr(0, Title.size() + AskCD.size() + Confirm('D', 'Y').size()),
            Title + AskCD + Confirm('D', 'Y'));
  EXPECT_TRUE(fs::exists(D('D') / "TAVO" / "TAVOK.DAT"));
  EXPECT_EQ(Slurp(D('C') / "REMADD.BAT"),
            "echo off\r\nD:\\TAVO\\TAVOK ADDDEL D:\\TAVO\\\r\necho on\r\n");
  EXPECT_FALSE(fs::exists(D('C') / "TAVO"));
}

TEST_F(InstallTest, AnsweringNoAsksAgainWithTheSameLetters) {
  Drives({Plenty, Plenty, {0, 0, 0}});  // E: answers but the question still lists three
  EXPECT_EQ(Run("cNCy"), 0);
  const std::string Ask3 = "\nWhich drive do you wish to install on? C D E  \n";
  EXPECT_EQ(Out.substr(0, Title.size() + 2 * Ask3.size() + 2 * Confirm('C', 'N').size()),
            Title + Ask3 + Confirm('C', 'N') + Ask3 + Confirm('C', 'Y'));
  EXPECT_TRUE(fs::exists(D('C') / "TAVO" / "TAVOK.EXE"));
}

TEST_F(InstallTest, SeveralDrivesShortOfSpaceOfferAnotherChoice) {
  const std::string Short =
      "\nDrive D does not have enough free space. It only has 109999."
      "\nDo you wish to select another (Y or N)?";
  Drives({Exactly, JustShort});
  EXPECT_EQ(Run("dYycY"), 0);
  EXPECT_EQ(Out.substr(0, Title.size() + 2 * AskCD.size() + Short.size() + 3 +
                              2 * Confirm('D', 'Y').size()),
            Title + AskCD + Confirm('D', 'Y') + Short + " Y\n" + AskCD + Confirm('C', 'Y'));
  EXPECT_TRUE(fs::exists(D('C') / "TAVO" / "TAVOK.EXE"));
  EXPECT_FALSE(fs::exists(D('D') / "TAVO"));

  // "N": the user installs on the small drive all the same.
  fs::remove_all(D('C'));
  fs::create_directories(D('C'));
  EXPECT_EQ(Run("dYn"), 0);
  EXPECT_NE(Out.find(Short + " N\n" + "TAVOK.EXE\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(D('D') / "TAVO" / "TAVOK.EXE"));
}

TEST_F(InstallTest, MoreThanSevenDrivesOfferCToI) {
  Drives({Plenty, Plenty, Plenty, Plenty, Plenty, Plenty, Plenty, Plenty, Plenty});
  EXPECT_EQ(Run("jkiY"), 0);
  EXPECT_NE(
      Out.find("\nWhich drive do you wish to install on? C D E F G H I  \n" + Confirm('I', 'Y')),
      std::string::npos);
  EXPECT_TRUE(fs::exists(D('I') / "TAVO" / "TAVOK.EXE"));
}

TEST_F(InstallTest, NoDriveAnswersEndsAtOnce) {
  Drives({});
  EXPECT_EQ(Run("c"), 99);
  EXPECT_EQ(Out, Title + "No hard disk was found to install on.\n");
  EXPECT_EQ(plat::KbdScriptLeft(), 1u);
}

TEST_F(InstallTest, EndOfKeysStopsWithNothingWritten) {
  Drives({Plenty, JustShort});
  for (const char* Keys : {"", "d", "dY"}) {
    SCOPED_TRACE(Keys);
    EXPECT_EQ(Run(Keys), 99);
    EXPECT_EQ(Out.find("Success"), std::string::npos);
    EXPECT_TRUE(NothingWritten());
  }
}

// =======================================================================================
// A second installation, and steps that fail
// =======================================================================================

TEST_F(InstallTest, SecondInstallationKeepsTheNotesAndTheBootFile) {
  Drives({Plenty});
  Spit(D('C') / "AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
  ASSERT_EQ(Run(""), 0);
  const std::string Boot = Slurp(D('C') / "AUTOEXEC.BAT");
  EXPECT_EQ(Boot, "echo off\r\nC:\\TAVO\\TAVOK CK C:\\TAVO\\\r\necho on\r\nPATH C:\\DOS\r\n");
  EXPECT_EQ(Slurp(D('C') / "AUTOEXEC.REM"), "PATH C:\\DOS\r\n");

  Spit(D('C') / "TAVO" / "TAVOK.DAT", "my own notes");
  Spit(Dist / "TAVOK.EXE", "a newer program");
  ASSERT_EQ(Run(""), 0);
  EXPECT_EQ(Out, Title + "        1 file(s) copied\nTAVOK.EXE\n        1 file(s) copied\n" +
                     Success + HookLine());
  EXPECT_EQ(Slurp(D('C') / "AUTOEXEC.BAT"), Boot);
  EXPECT_EQ(Slurp(D('C') / "AUTOEXEC.REM"), Boot);
  EXPECT_EQ(Slurp(D('C') / "TAVO" / "TAVOK.DAT"), "my own notes");
  EXPECT_EQ(Slurp(D('C') / "TAVO" / "TAVOK.EXE"), "a newer program");
}

// Started outside the distribution folder, the installer writes nothing at all: no
// backup, no command files, no login line.
TEST_F(InstallTest, MissingDistributionFilesStopBeforeAnyWrite) {
  Drives({Plenty});
  Spit(D('C') / "AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
  for (const char* Gone : {"TAVOK.EXE", "TAVOK.DAT"}) {
    SCOPED_TRACE(Gone);
    fs::rename(Dist / Gone, Root / Gone);
    EXPECT_EQ(Run(""), 99);
    EXPECT_EQ(Out, Title +
                       "\nInstallation failed: TAVOK.EXE and TAVOK.DAT are not in the current "
                       "folder; start TAVSETUP.EXE in the distribution folder.\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(D('C')), fs::directory_iterator()), 1);
    EXPECT_EQ(Slurp(D('C') / "AUTOEXEC.BAT"), "PATH C:\\DOS\r\n");
    EXPECT_FALSE(HookAdded());
    fs::rename(Root / Gone, Dist / Gone);
  }
  // The notes already installed need no starting file.
  fs::create_directories(D('C') / "TAVO");
  Spit(D('C') / "TAVO" / "TAVOK.DAT", "my notes");
  fs::remove(Dist / "TAVOK.DAT");
  EXPECT_EQ(Run(""), 0);
  EXPECT_EQ(Slurp(D('C') / "TAVO" / "TAVOK.DAT"), "my notes");
}

TEST_F(InstallTest, ALoginLineThatCannotBeAddedStopsBeforeAnyWrite) {
  Drives({Plenty});
  Spit(D('C') / "AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
  Host.Home = "";  // started with no home folder at all
  EXPECT_EQ(Run(""), 99);
  EXPECT_EQ(Out, Title +
                     "\nInstallation failed: the login check cannot be added: the home "
                     "folder is not known (HOME is not set).\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(D('C')), fs::directory_iterator()), 1);
}

TEST_F(InstallTest, AReadOnlyBootFileStopsBeforeAnyWrite) {
  Drives({Plenty});
  Spit(D('C') / "AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
  fs::permissions(D('C') / "AUTOEXEC.BAT", fs::perms(0444));
  plat::SetHostPathReadOnly((D('C') / "AUTOEXEC.BAT").string());  // as it is for root too
  EXPECT_EQ(Run(""), 99);
  EXPECT_EQ(Out,
            Title + "\nInstallation failed: the boot file C:\\AUTOEXEC.BAT cannot be written.\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(D('C')), fs::directory_iterator()), 1);
  EXPECT_FALSE(HookAdded());
}

// A file named like the program folder counts as existing, so no folder is made; nothing
// may then be copied over that file.
TEST_F(InstallTest, AFileInPlaceOfTheFolderIsReportedAndKept) {
  Drives({Plenty});
  Spit(D('C') / "TAVO", "someone's file");
  EXPECT_EQ(Run(""), 99);
  EXPECT_NE(Out.find("Installation failed: C:\\TAVO is not a directory.\n"), std::string::npos);
  EXPECT_EQ(Slurp(D('C') / "TAVO"), "someone's file");
  EXPECT_EQ(Out.find("Success"), std::string::npos);
}

// Whatever stands at a name the installation reads or puts a file in place of, when it is
// not a regular file, stops it before anything is written: a folder, a FIFO, a link to a
// FIFO or to nowhere, and the login script of another shell that cannot be read. Nothing
// waits on a FIFO, and none is replaced.
TEST_F(InstallTest, WhatIsNotAFileStopsBeforeAnyWrite) {
  Drives({Plenty});
  const fs::path Fifo = Root / "fifo";
  ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
  struct Case {
    const char* What;
    std::function<void()> Make;
    const char* Line;
  } Cases[] = {
      {"a folder as the backup", [&] { fs::create_directories(D('C') / "AUTOEXEC.REM"); },
       "C:\\AUTOEXEC.REM is a folder, not a regular file"},
      {"a folder as a command file", [&] { fs::create_directories(D('C') / "REMCK.BAT"); },
       "C:\\REMCK.BAT is a folder, not a regular file"},
      {"a link to a FIFO as the boot file",
       [&] { fs::create_symlink(Fifo, D('C') / "AUTOEXEC.BAT"); },
       "C:\\AUTOEXEC.BAT is a FIFO, not a regular file"},
      {"a FIFO as the installed notes",
       [&] {
         fs::create_directories(D('C') / "TAVO");
         ASSERT_EQ(mkfifo((D('C') / "TAVO" / "TAVOK.DAT").c_str(), 0600), 0);
       },
       "C:\\TAVO\\TAVOK.DAT is a FIFO, not a regular file"},
      {"a link to nowhere as a command file",
       [&] { fs::create_symlink(Root / "gone", D('C') / "REMADD.BAT"); },
       "C:\\REMADD.BAT is a link to nowhere, not a regular file"},
      {"a FIFO as the starting notes",
       [&] {
         fs::rename(Dist / "TAVOK.DAT", Root / "starting.dat");
         ASSERT_EQ(mkfifo((Dist / "TAVOK.DAT").c_str(), 0600), 0);
       },
       "TAVOK.DAT is a FIFO, not a regular file"},
      {"another shell's script that is a FIFO",
       [&] { ASSERT_EQ(mkfifo((Home / ".zprofile").c_str(), 0600), 0); },
       "/.zprofile cannot be read (it is a FIFO, not a regular file)"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    C.Make();
    EXPECT_EQ(Run(""), 99);
    EXPECT_NE(Out.find("\nInstallation failed: "), std::string::npos) << Out;
    EXPECT_NE(Out.find(C.Line), std::string::npos) << Out;
    EXPECT_FALSE(fs::exists(D('C') / "TAVO" / "TAVOK.EXE"));
    EXPECT_FALSE(HookAdded());
    for (const char* Name : {"AUTOEXEC.BAT", "REMCK.BAT", "REMADD.BAT", "AUTOEXEC.REM"}) {
      std::error_code Ec;
      EXPECT_FALSE(fs::is_regular_file(D('C') / Name, Ec)) << Name << " was written";
    }
    EXPECT_TRUE(fs::is_fifo(Fifo));
    for (const fs::path& Made :
         {D('C') / "AUTOEXEC.REM", D('C') / "REMCK.BAT", D('C') / "AUTOEXEC.BAT",
          D('C') / "REMADD.BAT", D('C') / "TAVO", Home / ".zprofile"})
      fs::remove_all(Made);
    if (fs::exists(Root / "starting.dat")) {
      fs::remove(Dist / "TAVOK.DAT");
      fs::rename(Root / "starting.dat", Dist / "TAVOK.DAT");
    }
  }
  EXPECT_EQ(Run(""), 0);  // with all of it out of the way
}

// An editor open on the program folder in another terminal holds the data file's lock: the
// starting notes are not put in beside it, and the user is told to close it. Notes that are
// already there need no lock, as nothing is written to them.
TEST_F(InstallTest, NotesOpenInTheEditorAreNotCopiedOver) {
  Drives({Plenty});
  fs::create_directories(D('C') / "TAVO");
  int Editor = plat::TryLockData("C:\\TAVO\\TAVOK.DAT");
  ASSERT_GE(Editor, 0);
  EXPECT_EQ(Run(""), 99);
  EXPECT_NE(Out.find("\nInstallation failed: the reminder notes in C:\\TAVO are open in the "
                     "editor; close it and install again.\n"),
            std::string::npos);
  EXPECT_EQ(Out.find("Success"), std::string::npos);
  // What the run wrote before is taken back: the folder is as empty as it was.
  EXPECT_EQ(Out.find("already checks reminders"), std::string::npos);
  EXPECT_EQ(
      std::distance(fs::recursive_directory_iterator(D('C')), fs::recursive_directory_iterator()),
      1);

  Spit(D('C') / "TAVO" / "TAVOK.DAT", "my own notes");
  EXPECT_EQ(Run(""), 0);
  EXPECT_EQ(Slurp(D('C') / "TAVO" / "TAVOK.DAT"), "my own notes");
  plat::UnlockData(Editor);
}

}  // namespace
