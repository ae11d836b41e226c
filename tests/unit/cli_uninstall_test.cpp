// Taking an installation out: the check's block and nothing else leaves the boot file, the
// installed files go and the notes stay, and a failure on the way changes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cli/BootBlock.h"
#include "cli/Cli.h"
#include "cli/Login.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/HostFile.h"
#include "support/HostFiles.h"
#include "support/RunTickwell.h"
#include "support/TempDrives.h"

namespace fs = std::filesystem;
using twtest::Slurp;
using twtest::Spit;

namespace {

const std::string Check = "D:\\TAVO\\TAVOK CK D:\\TAVO\\";

TEST(BootBlock, TakesOutExactlyTheInstallersLines) {
  struct Case {
    const char* Name;
    std::string Boot, Want;
    int Dropped;
  };
  const std::string Block = "echo off\r\n" + Check + "\r\necho on\r\n";
  const Case Cases[] = {
      {"made by the installer", Block, "", 1},
      {"before the former last line", "PATH C:\\DOS\r\n" + Block + "WIN", "PATH C:\\DOS\r\nWIN", 1},
      {"upper case, LF only", "ECHO OFF\nd:\\tavo\\tavok ck d:\\tavo\\\nECHO ON\nX\n", "X\n", 1},
      {"the user's own echo lines stay", "@echo off\r\n" + Check + "\r\nPROMPT $P$G\r\n",
       "@echo off\r\nPROMPT $P$G\r\n", 1},
      {"another folder's block stays",
       Block + "echo off\r\nC:\\TAVO\\TAVOK CK C:\\TAVO\\\r\necho on\r\n",
       "echo off\r\nC:\\TAVO\\TAVOK CK C:\\TAVO\\\r\necho on\r\n", 1},
      {"a near miss is not the check", Check + " \r\nREM " + Check + "\r\n",
       Check + " \r\nREM " + Check + "\r\n", 0},
      {"from the Ctrl-Z on nothing is touched", "A\r\n" + Block + "B\r\n\x1A" + Block,
       "A\r\nB\r\n\x1A" + Block, 1},
      {"two blocks", Block + "X\r\n" + Block, "X\r\n", 2},
      {"empty", "", "", 0},
  };
  for (const Case& C : Cases) {
    int Dropped = -1;
    EXPECT_EQ(cli::DropCheckBlock(C.Boot, Check, Dropped), C.Want) << C.Name;
    EXPECT_EQ(Dropped, C.Dropped) << C.Name;
  }
}

// Drives C: and D: in a fresh folder, with an installation on D: as the installer leaves it.
class Uninstall : public ::testing::Test {
 protected:
  twtest::TempDrives Tmp{"cli"};
  fs::path Root = Tmp.Root, C, D;
  static std::vector<std::string> LoginCalls;
  static int LoginResult;

  static int FakeLogin(const char* Verb) {
    LoginCalls.push_back(Verb);
    return LoginResult;
  }

  void SetUp() override {
    C = Tmp.Map('C', "C");
    D = Tmp.Map('D', "D");
    fs::create_directories(D / "TAVO");
    Spit(C / "REMCK.BAT", "echo off\r\n" + Check + "\r\necho on\r\n");
    Spit(C / "REMADD.BAT", "echo off\r\nD:\\TAVO\\TAVOK ADDDEL D:\\TAVO\\\r\necho on\r\n");
    Spit(C / "AUTOEXEC.BAT", "PATH C:\\DOS\r\necho off\r\n" + Check + "\r\necho on\r\nWIN\r\n");
    Spit(C / "AUTOEXEC.REM", "PATH C:\\DOS\r\nWIN\r\n");
    Spit(D / "TAVO" / "TAVOK.EXE", "program");
    Spit(D / "TAVO" / "TAVOK.DAT", std::string(115, 'n'));
    LoginCalls.clear();
    LoginResult = 0;
    cli::SetLoginRunner(FakeLogin);
  }

  void TearDown() override {
    cli::SetLoginRunner(nullptr);
    fs::permissions(C, fs::perms::owner_all);  // a case left it read-only
    Tmp.Empty();
  }

  int Run(std::vector<std::string> Words = {"uninstall"}) {
    return twtest::RunTickwellCaught(std::move(Words), Out, Err);
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> Names;
    for (const auto& E : fs::recursive_directory_iterator(Root))
      if (E.is_regular_file()) Names.push_back(fs::relative(E.path(), Root).string());
    std::sort(Names.begin(), Names.end());
    return Names;
  }

  std::string Out, Err;
};

std::vector<std::string> Uninstall::LoginCalls;
int Uninstall::LoginResult = 0;

TEST_F(Uninstall, LeavesTheNotesAndTheRestOfTheBootFile) {
  fs::permissions(C / "AUTOEXEC.BAT", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Run(), 0) << Err;
  EXPECT_EQ(LoginCalls, std::vector<std::string>{"off"});
  EXPECT_EQ(Slurp(C / "AUTOEXEC.BAT"), "PATH C:\\DOS\r\nWIN\r\n");
  EXPECT_EQ(fs::status(C / "AUTOEXEC.BAT").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Files(),
            (std::vector<std::string>{"C/AUTOEXEC.BAT", "C/AUTOEXEC.REM", "D/TAVO/TAVOK.DAT"}));
  EXPECT_NE(Out.find("D:\\TAVO\\TAVOK.DAT (" + (D / "TAVO" / "TAVOK.DAT").string() + ")"),
            std::string::npos)
      << Out;

  // Once more: nothing installed is said, and is no failure.
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(Out.find("not installed"), std::string::npos) << Out;
  EXPECT_EQ(LoginCalls.size(), 1u);
}

// What is left empty goes when the installation made it: the installer keeps a former boot
// file as AUTOEXEC.REM, so none there (or one that is itself only the check) says that it
// made AUTOEXEC.BAT. A file of the user's stays, even an empty one.
TEST_F(Uninstall, TakesOutTheBootFileItMadeAndKeepsTheUsers) {
  const std::string Block = "echo off\r\n" + Check + "\r\necho on\r\n";
  const std::string Mine = "PATH C:\\DOS\r\n";
  struct Case {
    const char* Name;
    std::string Boot;
    bool HasRem;
    std::string Rem;
    std::vector<std::string> Left;
  };
  const std::vector<std::string> Kept = {"C/AUTOEXEC.BAT", "C/AUTOEXEC.REM", "D/TAVO/TAVOK.DAT"};
  const Case Cases[] = {
      {"made by the installation", Block, false, "", {"D/TAVO/TAVOK.DAT"}},
      {"made, then installed again", Block, true, Block, {"D/TAVO/TAVOK.DAT"}},
      {"the user's own empty file", Block, true, "", Kept},
      {"the user's own lines", Block + Mine, true, Mine, Kept},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    TearDown();
    SetUp();
    Spit(C / "AUTOEXEC.BAT", K.Boot);
    fs::remove(C / "AUTOEXEC.REM");
    if (K.HasRem) Spit(C / "AUTOEXEC.REM", K.Rem);
    Spit(C / "TICKWELL.DAY", "1993-12-23\n");  // the day a login last checked
    EXPECT_EQ(Run(), 0) << Err;
    EXPECT_EQ(Files(), K.Left);
    if (K.Left == Kept) {
      EXPECT_EQ(Slurp(C / "AUTOEXEC.BAT"), K.Rem);
      EXPECT_EQ(Slurp(C / "AUTOEXEC.REM"), K.Rem);
    }
  }
}

TEST_F(Uninstall, ChangesNothingWhenTheLoginHookStays) {
  LoginResult = 1;
  const std::vector<std::string> Before = Files();
  const std::string Boot = Slurp(C / "AUTOEXEC.BAT");
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Files(), Before);
  EXPECT_EQ(Slurp(C / "AUTOEXEC.BAT"), Boot);
  EXPECT_NE(Err.find("nothing else was changed"), std::string::npos) << Err;
}

TEST_F(Uninstall, ChangesNothingWhenCCannotBeWritten) {
  fs::permissions(C, fs::perms::owner_read | fs::perms::owner_exec);
  plat::SetHostPathReadOnly(C.string());  // as it is for root too
  const std::vector<std::string> Before = Files();
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(LoginCalls.empty());
  EXPECT_EQ(Files(), Before);
}

// Without the drive setting of D:, the program and the notes there are out of reach: an
// uninstall took out the rest and told TAVOK.EXE as gone, a check ran nothing and ended
// with 0, and a login line made then would check nothing at every login.
TEST_F(Uninstall, ADriveThatIsNotThereStopsBeforeAnyChange) {
  plat::SetDriveMap('D', "");
  const std::vector<std::string> Before = Files();
  for (const std::vector<std::string>& Words : std::vector<std::vector<std::string>>{
           {"uninstall"}, {"check"}, {"export"}, {"login", "on"}}) {
    EXPECT_EQ(Run(Words), 1) << Words[0];
    EXPECT_NE(Err.find("drive D: is not there (TICKWELL_DRIVE_D is not set"), std::string::npos)
        << Words[0] << ": " << Err;
  }
  EXPECT_TRUE(LoginCalls.empty());
  EXPECT_EQ(Files(), Before);
  EXPECT_EQ(Run({"login", "off"}), 0) << "taking the line out needs no drive";
  EXPECT_EQ(LoginCalls, std::vector<std::string>{"off"});

  plat::SetDriveMap('D', (Root / "gone").string());  // set, but its folder is gone
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Files(), Before);
}

}  // namespace
