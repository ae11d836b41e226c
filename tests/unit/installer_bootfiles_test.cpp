// The boot file and the two command files, byte for byte, on a C: drive in a temporary
// folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "installer/BootFiles.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/HostMessage.h"
#include "platform/term/StdOut.h"
#include "shell/CmdInterp.h"
#include "support/HostFiles.h"
#include "support/TempDrives.h"

namespace fs = std::filesystem;

namespace {

using twtest::Slurp;
using twtest::Spit;

std::string Block(const std::string& Dir) {
  return "echo off\r\n" + Dir + "\\TAVOK CK " + Dir + "\\\r\necho on\r\n";
}

const std::string CkC = "C:\\TAVO\\TAVOK CK C:\\TAVO\\";

class BootFilesTest : public ::testing::Test {
 protected:
  twtest::TempDrives Tmp{"bootfiles"};
  fs::path Root = Tmp.Root;
  fs::path C = Tmp.Map('C', "C");

  void SetUp() override { shell::ResetCmdInterp(); }
  std::string Boot() { return Slurp(C / "AUTOEXEC.BAT"); }
  // The boot file with its backup, as the installer's copy command leaves them.
  void GivenBoot(const std::string& Bytes) {
    Spit(C / "AUTOEXEC.BAT", Bytes);
    Spit(C / "AUTOEXEC.REM", Bytes);
  }
};

// =======================================================================================
// ModAuto
// =======================================================================================

struct ModCase {
  const char* Name;
  std::string Before;
  const char* Dir;
  std::string After;
  bool Found;  // the check line was there: result 1 and the file untouched
};

TEST_F(BootFilesTest, ModAutoPutsTheBlockBeforeTheLastLine) {
  const std::string Long(400, 'x');
  const ModCase Cases[] = {
      {"empty", "", "C:\\TAVO", Block("C:\\TAVO"), false},
      {"one line", "PATH C:\\DOS\r\n", "C:\\TAVO", Block("C:\\TAVO") + "PATH C:\\DOS\r\n", false},
      {"two lines", "L1\r\nL2\r\n", "C:\\TAVO", "L1\r\n" + Block("C:\\TAVO") + "L2\r\n", false},
      {"last line without break", "L1\r\nL2", "C:\\TAVO", "L1\r\n" + Block("C:\\TAVO") + "L2",
       false},
      {"host line ends", "L1\nL2\n", "C:\\TAVO", "L1\r\n" + Block("C:\\TAVO") + "L2\r\n", false},
      {"check line in lower case", "echo off\r\nc:\\tavo\\tavok ck c:\\tavo\\\r\necho on\r\n",
       "C:\\TAVO", "", true},
      {"check line in mixed case", "REM\r\nC:\\Tavo\\Tavok Ck c:\\TAVO\\\r\nL3\r\n", "C:\\TAVO", "",
       true},
      {"trailing blank", CkC + " \r\n", "C:\\TAVO", Block("C:\\TAVO") + CkC + " \r\n", false},
      {"character in front", "@" + CkC + "\r\n", "C:\\TAVO", Block("C:\\TAVO") + "@" + CkC + "\r\n",
       false},
      {"check line last, without break", "REM\r\n" + CkC, "C:\\TAVO",
       "REM\r\n" + Block("C:\\TAVO") + CkC, false},
      {"second install directory", Block("C:\\TAVO"), "D:\\TAVO",
       "echo off\r\n" + CkC + "\r\n" + Block("D:\\TAVO") + "echo on\r\n", false},
      {"long last line", "L1\r\n" + Long, "C:\\TAVO", "L1\r\n" + Block("C:\\TAVO") + Long, false},
      {"long last line with break", "L1\r\n" + Long + "\r\n", "C:\\TAVO",
       "L1\r\n" + Block("C:\\TAVO") + Long + "\r\n", false},
      {"long only line", Long + "\r\n", "C:\\TAVO", Block("C:\\TAVO") + Long + "\r\n", false},
      // A line is read in pieces of 158 characters: the second piece of this one is the
      // check line with its break, and any piece counts.
      {"check line as the second piece of a long line",
       "L1\r\n" + std::string(158, 'z') + CkC + "\r\nL3\r\n", "C:\\TAVO", "", true},
      {"check line across two pieces of a long line",
       "L1\r\n" + std::string(157, 'z') + CkC + "\r\nL3\r\n", "C:\\TAVO",
       "L1\r\n" + std::string(157, 'z') + CkC + "\r\n" + Block("C:\\TAVO") + "L3\r\n", false},
  };
  for (const ModCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    GivenBoot(K.Before);
    int Res = ModAuto(K.Dir);
    if (K.Found) {
      EXPECT_EQ(Res, 1);
      EXPECT_EQ(Boot(), K.Before);
    } else {
      EXPECT_GE(Res, 0);
      EXPECT_EQ(Boot(), K.After);
    }
    EXPECT_EQ(Slurp(C / "AUTOEXEC.REM"), K.Before);
    EXPECT_FALSE(fs::exists(C / "AUTOEXEC.$$$"));
  }
}

// The new boot file is built from the boot file itself. A backup that is missing or does
// not hold the current boot file means the user's file is not safe: it stays as it was.
TEST_F(BootFilesTest, ModAutoLeavesTheBootFileWhenTheBackupIsNotItsCopy) {
  const std::string Mine = "PATH C:\\DOS\r\nPROMPT $P$G\r\n";
  Spit(C / "AUTOEXEC.BAT", Mine);
  Spit(C / "AUTOEXEC.REM", "OLD BACKUP\r\n");
  EXPECT_EQ(ModAuto("C:\\TAVO"), -1);
  EXPECT_EQ(Boot(), Mine);
  EXPECT_EQ(Slurp(C / "AUTOEXEC.REM"), "OLD BACKUP\r\n");

  fs::remove(C / "AUTOEXEC.REM");
  EXPECT_EQ(ModAuto("C:\\TAVO"), -1);
  EXPECT_EQ(Boot(), Mine);
}

// A boot file that grew past the bound after the installation's first look is neither
// copied to the backup nor written again.
TEST_F(BootFilesTest, ABootFilePastTheBoundIsLeftAsItIs) {
  std::string Said;
  plat::HostMessageCapture(&Said);
  const uint64_t Big = uint64_t{3} << 30;
  Spit(C / "AUTOEXEC.BAT", "PATH C:\\DOS\r\n");
  fs::resize_file(C / "AUTOEXEC.BAT", Big);
  Spit(C / "AUTOEXEC.REM", "OLD BACKUP\r\n");
  EXPECT_EQ(BootFileStep("C:\\TAVO"), -1);
  EXPECT_EQ(ModAuto("C:\\TAVO"), -1);
  EXPECT_EQ(fs::file_size(C / "AUTOEXEC.BAT"), Big);
  EXPECT_EQ(Slurp(C / "AUTOEXEC.REM"), "OLD BACKUP\r\n");
  EXPECT_NE(
      Said.find("C:\\AUTOEXEC.BAT (" + (C / "AUTOEXEC.BAT").string() + ") is 3221225472 bytes"),
      std::string::npos)
      << Said;
  plat::HostMessageCapture(nullptr);
}

TEST_F(BootFilesTest, ModAutoWithoutBootFileFails) {
  EXPECT_EQ(ModAuto("C:\\TAVO"), -1);
  EXPECT_FALSE(fs::exists(C / "AUTOEXEC.BAT"));
}

// =======================================================================================
// The boot-file step, MakeAuto
// =======================================================================================

TEST_F(BootFilesTest, NoBootFileIsCreatedWithTheBlockAndNoBackup) {
  EXPECT_EQ(BootFileStep("D:\\TAVO"), 0);
  EXPECT_EQ(Boot(), Block("D:\\TAVO"));
  EXPECT_FALSE(fs::exists(C / "AUTOEXEC.REM"));
  EXPECT_FALSE(fs::exists(C / "AUTOEXEC.$$$"));
}

TEST_F(BootFilesTest, StepRefreshesTheBackupAndAddsNoSecondBlock) {
  Spit(C / "autoexec.bat", "PATH C:\\DOS\r\n");
  Spit(C / "AUTOEXEC.REM", "A MUCH OLDER BACKUP\r\n");
  plat::StdCaptureStart();
  EXPECT_EQ(BootFileStep("C:\\TAVO"), 0);
  const std::string Once = Block("C:\\TAVO") + "PATH C:\\DOS\r\n";
  EXPECT_EQ(Slurp(C / "autoexec.bat"), Once);
  EXPECT_EQ(Slurp(C / "AUTOEXEC.REM"), "PATH C:\\DOS\r\n");

  EXPECT_EQ(BootFileStep("C:\\TAVO"), 0);
  std::string Out = plat::StdCaptureTake();
  EXPECT_EQ(Slurp(C / "autoexec.bat"), Once);
  EXPECT_EQ(Slurp(C / "AUTOEXEC.REM"), Once);  // refreshed although nothing changed
  EXPECT_EQ(Out, "        1 file(s) copied\n        1 file(s) copied\n");
  EXPECT_FALSE(fs::exists(C / "AUTOEXEC.BAT"));  // the user's own name is kept
}

TEST_F(BootFilesTest, WritesFailOnAMissingDrive) {
  plat::SetDriveMap('C', (Root / "no-such-folder").string());
  EXPECT_EQ(MakeAuto("C:\\TAVO"), -1);
  EXPECT_EQ(MkRemBat("C:\\TAVO"), -1);
  EXPECT_EQ(BootFileStep("C:\\TAVO"), -1);
}

// A Ctrl-Z ends a DOS text: the block goes before the last line of the text in front of
// it, and every byte from the Ctrl-Z on stays as it was.
TEST_F(BootFilesTest, CtrlZEndsTheTextAndItsTailIsKept) {
  const std::string Z = "\x1a";
  const std::string Tail = Z + "ECHO after\r\n\n\r\x1a\x01\xff";
  const ModCase Cases[] = {
      {"after a line", "PATH C:\\DOS\r\n" + Tail, "C:\\TAVO",
       Block("C:\\TAVO") + "PATH C:\\DOS\r\n" + Tail, false},
      {"two lines", "A\r\nB\r\n" + Z, "C:\\TAVO", "A\r\n" + Block("C:\\TAVO") + "B\r\n" + Z, false},
      {"no line break before it", "A\r\nB" + Tail, "C:\\TAVO",
       "A\r\n" + Block("C:\\TAVO") + "B" + Tail, false},
      {"at the start", Tail, "C:\\TAVO", Block("C:\\TAVO") + Tail, false},
      {"check line only after it", "PATH X\r\n" + Z + CkC + "\r\n", "C:\\TAVO",
       Block("C:\\TAVO") + "PATH X\r\n" + Z + CkC + "\r\n", false},
      {"check line before it", "echo off\r\n" + CkC + "\r\necho on\r\n" + Tail, "C:\\TAVO",
       "echo off\r\n" + CkC + "\r\necho on\r\n" + Tail, true},
  };
  for (const ModCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    GivenBoot(K.Before);
    EXPECT_EQ(ModAuto(K.Dir), K.Found ? 1 : 0);
    EXPECT_EQ(Boot(), K.After);
  }
}

TEST_F(BootFilesTest, TheBootFileKeepsItsModeAndItsLink) {
  GivenBoot("PATH C:\\DOS\r\n");
  fs::permissions(C / "AUTOEXEC.BAT", fs::perms(0640));
  EXPECT_EQ(ModAuto("C:\\TAVO"), 0);
  EXPECT_EQ(fs::status(C / "AUTOEXEC.BAT").permissions(), fs::perms(0640));

  // A boot file kept elsewhere and linked in: the link stays, its target gets the block.
  fs::create_directories(Root / "dotfiles");
  fs::rename(C / "AUTOEXEC.BAT", Root / "dotfiles" / "autoexec.bat");
  Spit(Root / "dotfiles" / "autoexec.bat", "PATH C:\\DOS\r\n");
  fs::create_symlink(Root / "dotfiles" / "autoexec.bat", C / "AUTOEXEC.BAT");
  Spit(C / "AUTOEXEC.REM", "PATH C:\\DOS\r\n");
  EXPECT_EQ(ModAuto("C:\\TAVO"), 0);
  EXPECT_TRUE(fs::is_symlink(C / "AUTOEXEC.BAT"));
  EXPECT_EQ(Slurp(Root / "dotfiles" / "autoexec.bat"), Block("C:\\TAVO") + "PATH C:\\DOS\r\n");
  EXPECT_EQ(fs::status(Root / "dotfiles" / "autoexec.bat").permissions(), fs::perms(0640));
}

// Links planted at the old fixed temporary names, in any case, are never followed, written
// through or renamed into place.
TEST_F(BootFilesTest, LinksPlantedAtTemporaryNamesAreLeftAlone) {
  Spit(Root / "victim", "not yours");
  const char* Names[] = {"AUTOEXEC.$$$", "remck.$$$", "REMADD.$$$"};
  for (bool Hard : {false, true}) {
    SCOPED_TRACE(Hard ? "hard links" : "symlinks");
    for (const char* N : Names) {
      fs::remove(C / N);
      if (Hard)
        fs::create_hard_link(Root / "victim", C / N);
      else
        fs::create_symlink(Root / "victim", C / N);
    }
    GivenBoot("PATH C:\\DOS\r\n");
    EXPECT_EQ(ModAuto("C:\\TAVO"), 0);
    EXPECT_EQ(MkRemBat("C:\\TAVO"), 1);
    fs::remove(C / "AUTOEXEC.BAT");
    EXPECT_EQ(MakeAuto("C:\\TAVO"), 1);
    EXPECT_EQ(Slurp(Root / "victim"), "not yours");
    for (const char* F : {"AUTOEXEC.BAT", "REMCK.BAT", "REMADD.BAT"}) {
      EXPECT_FALSE(fs::is_symlink(C / F)) << F;
      EXPECT_EQ(fs::hard_link_count(C / F), 1u) << F;
    }
    EXPECT_EQ(Boot(), Block("C:\\TAVO"));
    for (const char* N : Names)
      EXPECT_EQ(Hard, fs::is_regular_file(fs::symlink_status(C / N))) << N;
  }
  // Nothing of ours is left behind.
  for (const auto& E : fs::directory_iterator(C))
    EXPECT_EQ(E.path().filename().string().rfind("TW", 0), std::string::npos) << E.path();
}

// =======================================================================================
// MkRemBat
// =======================================================================================

TEST_F(BootFilesTest, MkRemBatWritesBothCommandFiles) {
  Spit(C / "REMCK.BAT", "an older command file that is longer than the new one\r\n");
  EXPECT_EQ(MkRemBat("D:\\TAVO"), 1);
  EXPECT_EQ(Slurp(C / "REMCK.BAT"), "echo off\r\nD:\\TAVO\\TAVOK CK D:\\TAVO\\\r\necho on\r\n");
  EXPECT_EQ(Slurp(C / "REMADD.BAT"),
            "echo off\r\nD:\\TAVO\\TAVOK ADDDEL D:\\TAVO\\\r\necho on\r\n");
  EXPECT_FALSE(fs::exists(C / "REMCK.$$$"));
  EXPECT_FALSE(fs::exists(C / "REMADD.$$$"));
}

}  // namespace
