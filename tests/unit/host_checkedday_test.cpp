// The day checked: noted only when every check the boot file ran said its notices were
// seen; a desktop's run skips a day noted, and says in one line when nothing could show
// its notices. The checks speak through plat::NoticeTellStarter, as TAVOK.EXE does.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/CheckedDay.h"
#include "platform/dos/HostMessage.h"
#include "platform/pc/SysDate.h"
#include "platform/term/Notice.h"
#include "support/HostFiles.h"
#include "support/TempDrives.h"

namespace {

class CheckedDay : public ::testing::Test {
 protected:
  twtest::TempDrives Tmp{"checkedday"};
  std::filesystem::path DayFile = Tmp.Root / "TICKWELL.DAY";
  std::string Said;

  void SetUp() override {
    Tmp.Map('C');
    plat::ResetSysDate(1993, 12, 24);
    plat::HostMessageCapture(&Said);
  }
  void TearDown() override {
    plat::HostMessageCapture(nullptr);
    plat::ResetSysDate();
  }

  // A login's or a desktop's run: Start, the checks the boot file runs, End.
  bool RunBoot(bool Desktop, const std::string& Checks) {
    host::DayCheck Day;
    if (!Day.Start(Desktop)) return false;
    EXPECT_NE(getenv(plat::SeenFdVar), nullptr);
    for (char C : Checks) plat::NoticeTellStarter(C == 's', C == 'p');
    Day.End();
    return true;
  }
};

TEST_F(CheckedDay, NotedOnlyWhenEveryCheckSawItsNotices) {
  // What each check says: 's' seen, 'u' unseen, 'p' a notice only printed.
  struct Case {
    const char* Name;
    bool Desktop;
    const char* Checks;
    bool Noted;
    bool SaysUnshown;
  };
  const Case Cases[] = {
      {"a login whose check saw all", false, "s", true, false},
      {"a login cut short", false, "", false, false},
      {"a login whose keys ran out", false, "u", false, false},
      {"two checks, one unseen", false, "su", false, false},
      {"a desktop run with no notification service", true, "p", false, true},
      {"a login with no notification service", false, "p", false, false},
      {"a desktop run whose notices went out", true, "s", true, false},
  };
  for (const Case& R : Cases) {
    SCOPED_TRACE(R.Name);
    std::filesystem::remove(DayFile);
    Said.clear();
    EXPECT_TRUE(RunBoot(R.Desktop, R.Checks));
    EXPECT_EQ(std::filesystem::exists(DayFile), R.Noted);
    if (R.Noted) {
      EXPECT_EQ(twtest::Slurp(DayFile), "1993-12-24\n");
    }
    EXPECT_EQ(Said.find("could not be shown") != std::string::npos, R.SaysUnshown) << Said;
    if (R.SaysUnshown) {
      EXPECT_EQ(Said.find('\n'), Said.size() - 1);
    }
    EXPECT_EQ(getenv(plat::SeenFdVar), nullptr);
  }
}

// A desktop's run skips a day noted, and only that day; a login checks whatever the day.
TEST_F(CheckedDay, TheDesktopSkipsADayNoted) {
  ASSERT_TRUE(RunBoot(true, "s"));
  EXPECT_FALSE(RunBoot(true, "s"));
  EXPECT_TRUE(RunBoot(false, "s"));
  plat::ResetSysDate(1993, 12, 25);
  EXPECT_TRUE(RunBoot(true, "u"));
  EXPECT_TRUE(RunBoot(true, "s"));
  EXPECT_FALSE(RunBoot(true, "s"));
  EXPECT_EQ(twtest::Slurp(DayFile), "1993-12-25\n");
}

}  // namespace
