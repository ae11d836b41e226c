// StartUp's rules: argument count, keywords, the data-file path and its 20-byte test; and
// the normal end of a check run.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/Windows.h"
#include "datafile/RemStore.h"
#include "dates/DateStr.h"
#include "platform/dos/DosFs.h"
#include "platform/pc/SysDate.h"
#include "platform/term/Equip.h"
#include "platform/term/Keyboard.h"
#include "platform/term/Screen.h"
#include "platform/term/StdOut.h"
#include "startup/StartUp.h"
#include "support/TempDrives.h"

namespace fs = std::filesystem;

namespace {

const std::string ProblemMsg =
    "\n\n      There Appears to be a Tickwell Start Up Problem\n"
    " Installation should be performed with distribution disk in either\n"
    " drive A (or drive B).\n"
    " Type A:TAVSETUP (or B:TAVSETUP) to install.\n";
const std::string WarningMsg =
    "\n\n        Tickwell Warning\n"
    " You must first create a database of events that you wish to be\n"
    " reminded about before you attempt to check on a possible\n"
    " upcoming event.\n";

class StartUpRules : public ::testing::Test {
 protected:
  twtest::TempDrives Tmp{"startup-unit"};
  fs::path Root = Tmp.Root;

  void SetUp() override {
    for (const char* Dir : {"TAVO", "ABCDEFGHIJ", "ABCDEFGHIJK"}) fs::create_directory(Root / Dir);
    Tmp.Map('C');
    plat::ResetScreen();
    plat::ResetKeyboard();
    plat::ResetSysDate(1993, 12, 30);
    plat::EquipSetFake(2);
    ResetWindowGlobals();
    ResetStoreGlobals();
    ResetDateGlobals();
    ResetStartUpGlobals();
  }
  void TearDown() override {
    ResetStoreGlobals();
    plat::ResetKeyboard();
    plat::EquipSetFake(-1);
    plat::ResetSysDate();
    Tmp.Empty();
  }
  void DataFileOf(size_t Size) {
    for (const char* Dir : {"TAVO", "ABCDEFGHIJ", "ABCDEFGHIJK"})
      std::ofstream(Root / Dir / "TAVOK.DAT", std::ios::binary) << std::string(Size, '\0');
  }
};

struct RuleCase {
  int ArgCnt;
  const char* Keyword;
  const char* Dir;
  long FileSize;  // -1: no data file
  int Result;
  const std::string* Output;  // nullptr: nothing
};

TEST_F(StartUpRules, KeywordsCountAndDataFile) {
  const RuleCase Cases[] = {
      {3, "CK", "C:\\TAVO\\", 20, 1, nullptr},
      {3, "CK", "C:\\TAVO\\", 19, -1, &WarningMsg},
      {3, "CK", "C:\\TAVO\\", -1, -1, &WarningMsg},
      {3, "CKALL", "C:\\TAVO\\", 115, 1, nullptr},
      {3, "ck", "C:\\TAVO\\", 115, -1, nullptr},
      {3, "C", "C:\\TAVO\\", 115, -1, nullptr},
      {3, "ADDDEL", "C:\\TAVO\\", -1, 2, nullptr},
      {3, "ADDDELETE", "C:\\TAVO\\", 0, 2, nullptr},
      {3, "adddel", "C:\\TAVO\\", 115, -1, nullptr},
      {3, "ADDDE", "C:\\TAVO\\", 115, -1, nullptr},
      {3, "", "C:\\TAVO\\", 115, -1, nullptr},
      {2, "CK", "", 115, -1, &ProblemMsg},
      {4, "CK", "C:\\TAVO\\", 115, -1, &ProblemMsg},
      {1, "", "", 115, -1, &ProblemMsg},
      {4, "ADDDEL", "C:\\TAVO\\", 115, -1, &ProblemMsg},
      // Without the trailing backslash the name runs on: C:\TAVOTAVOK.DAT.
      {3, "CK", "C:\\TAVO", 115, -1, &WarningMsg},
      // 14 characters fit a slot; 15 are refused, keyword or directory.
      {3, "CK", "C:\\ABCDEFGHIJK\\", 115, -1, &ProblemMsg},
      {3, "CK", "C:\\ABCDEFGHIJ\\", 115, 1, nullptr},
      {3, "CKCKCKCKCKCKCKC", "C:\\TAVO\\", 115, -1, &ProblemMsg},
      {3, "ADDDELADDDELAD", "C:\\TAVO\\", 115, 2, nullptr},
  };
  for (const RuleCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.ArgCnt) + " '" + C.Keyword + "' '" + C.Dir + "' size " +
                 std::to_string(C.FileSize));
    TearDown();
    SetUp();
    if (C.FileSize >= 0) DataFileOf(static_cast<size_t>(C.FileSize));
    plat::StdCaptureStart();
    int16_t Result = StartUp(C.ArgCnt, C.Keyword, C.Dir);
    std::string Out = plat::StdCaptureTake();
    EXPECT_EQ(Result, C.Result);
    EXPECT_EQ(Out, C.Output ? *C.Output : std::string());
    EXPECT_EQ(plat::GetCursorShape(), plat::CurHidden);
    EXPECT_EQ(Black, 0);
    EXPECT_EQ(Blue, 1);  // EquipCk ran whatever the outcome
  }
}

TEST_F(StartUpRules, PathsFromTheDirectoryArgument) {
  DataFileOf(20);
  EXPECT_EQ(StartUp(3, "CK", "C:\\TAVO\\"), 1);
  EXPECT_STREQ(ProgPath, "C:\\TAVO\\");
  EXPECT_STREQ(DatPath, "C:\\TAVO\\TAVOK.DAT");
  EXPECT_EQ(FileFndStruct.ff_fsize, 20);

  plat::StdCaptureStart();
  EXPECT_EQ(StartUp(3, "CK", "C:\\TAVO"), -1);
  plat::StdCaptureTake();
  EXPECT_STREQ(DatPath, "C:\\TAVOTAVOK.DAT");
}

// A whole check run through TavokMain: the line on standard output, then a blank screen in
// normal video with the normal cursor, whether a notice was shown or not.
TEST_F(StartUpRules, CheckRunEndsOnCleanScreen) {
  char Prog[] = "TAVOK", Kw[] = "CK", Dir[] = "C:\\TAVO\\";
  char* Argv[] = {Prog, Kw, Dir, nullptr};
  for (bool WithNotice : {false, true}) {
    SCOPED_TRACE(WithNotice ? "a notice" : "no notice");
    TearDown();
    SetUp();
    std::string Rec(115, '\0');
    Rec.replace(11, 8, WithNotice ? "12/30/93" : "07/04/93");
    Rec.replace(20, 4, "Note");
    Rec.replace(100, 1, "0");
    Rec.replace(104, 1, "Y");
    std::ofstream(Root / "TAVO" / "TAVOK.DAT", std::ios::binary) << Rec;
    plat::KbdSetScript("k");
    plat::StdCaptureStart();
    EXPECT_EQ(TavokMain(3, Argv), 0);
    EXPECT_EQ(plat::StdCaptureTake(), "Checking for reminder notices ...\n");
    EXPECT_EQ(plat::KbdScriptLeft(), WithNotice ? 0u : 1u);
    EXPECT_TRUE(plat::ScrIsBlank());
    EXPECT_EQ(plat::GetScrCell(1, 1).Attr, 0x0F);
    EXPECT_EQ(plat::GetScrCell(80, 25).Attr, 0x0F);
    EXPECT_EQ(plat::GetCursorShape(), plat::CurNormal);
    EXPECT_STREQ(Testargv[1], "CK");
    EXPECT_STREQ(Testargv[2], "C:\\TAVO\\");
  }
}

}  // namespace
