// The boot file and the two command files, byte for byte, on a C: drive in a temporary
// folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "installer/BootFiles.h"
#include "shell/CmdInterp.h"
#include "platform/DosFs.h"
#include "platform/StdOut.h"
#include "support/HostFiles.h"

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
  fs::path Root;
  fs::path C;

  void SetUp() override {
    char Templ[] = "/tmp/tw-bootfiles-XXXXXX";
    Root = mkdtemp(Templ);
    C = Root / "C";
    fs::create_directories(C);
    plat::ResetDosFs();
    plat::SetDriveMap('C', C.string());
    shell::ResetCmdInterp();
  }
  void TearDown() override {
    plat::ResetDosFs();
    fs::remove_all(Root);
  }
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
      {"check line in mixed case", "REM\r\nC:\\Tavo\\Tavok Ck c:\\TAVO\\\r\nL3\r\n", "C:\\TAVO",
       "", true},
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
      // The second piece of this line reads exactly like the check line; it is not a line.
      {"check line as the tail of a long line", std::string(158, 'y') + CkC + "\r\n", "C:\\TAVO",
       Block("C:\\TAVO") + std::string(158, 'y') + CkC + "\r\n", false},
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
