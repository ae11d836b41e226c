// Fixed texts of the framed screen, checked on the virtual screen: title, labels, the two
// menus with their colours, the help lines and the prompt between notices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/Windows.h"
#include "editor/EdLoop.h"
#include "editor/EdScreens.h"
#include "platform/pc/Speaker.h"
#include "platform/term/Equip.h"
#include "platform/term/Keyboard.h"
#include "platform/term/Screen.h"
#include "support/ScreenAsText.h"

using twtest::Bg;
using twtest::Fg;
using twtest::ScrText;

namespace {

using twtest::MsgCol0;
using twtest::MsgRow0;

class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ResetScreen();
    plat::ResetKeyboard();
    plat::ResetSpeaker();
    ResetWindowGlobals();
    ResetEditorGlobals();
    plat::EquipSetFake(2);
    EquipCk();
    InitWinDim();
    DrawBorder();
  }
  void TearDown() override {
    plat::EquipSetFake(-1);
    plat::ResetKeyboard();
    ResetEditorGlobals();
    ResetWindowGlobals();
    plat::ResetScreen();
  }
};

TEST_F(ScreensTest, TextTablesByteForByte) {
  EXPECT_STREQ(TMsg, "Tickwell Note");
  std::string Main, Entry;
  for (int i = 0; i < 10; ++i) {
    Main += BegMsg[i];
    Entry += AddMsg[i];
  }
  EXPECT_EQ(Main, " F1 Add  F2 Modify  F3 Delete  F4 Search  F5 Quit  ");
  EXPECT_EQ(Main.size(), 51u);
  EXPECT_EQ(Entry, " F1 Date  F2 Event  F3 # Days Prior Warning  F4 Done - Save Reminder");
  EXPECT_EQ(Entry.size(), 68u);
  EXPECT_STREQ(AddMsg[8], "");
  EXPECT_STREQ(AddMsg[9], "");
  EXPECT_STREQ(NoteMsg[0], " Reminder Date (MO/DA/YR)-");
  EXPECT_STREQ(NoteMsg[1], " Event To Be Reminded About-");
  EXPECT_STREQ(NoteMsg[2], " Number of Days Of Advance Notice-");
  EXPECT_STREQ(KeyFuncMsg1, " ENTER key accepts your data  BACKSPACE key backspaces");
  EXPECT_STREQ(KeyFuncMsg2, " ESC key cancels function ");
}

TEST_F(ScreensTest, TitleSitsAtWindowColumns28To44) {
  OpenWin(0);
  plat::WriteText("old title text that must go");
  DrawTitleWin();
  const std::string Want = std::string(27, ' ') + "\xF0 Tickwell Note \xF0" + std::string(27, ' ');
  EXPECT_EQ(ScrText(5, 5, 75), Want);
  for (int Col = 5; Col <= 75; ++Col) {
    EXPECT_EQ(Fg(Col, 5), 15) << Col;
    EXPECT_EQ(Bg(Col, 5), 1) << Col;
  }
  // The frame around it is untouched.
  EXPECT_EQ(plat::GetScrCell(4, 5).Ch, 0xBA);
  EXPECT_EQ(plat::GetScrCell(76, 5).Ch, 0xBA);
}

TEST_F(ScreensTest, LabelsReplaceWhateverTheDataWindowHeld) {
  OpenWin(1);
  plat::MoveCursor(2, 2);
  plat::WriteText("12/25/92");
  DrawAddBasicWin();
  const std::string Blank(71, ' ');
  for (int Row = 1; Row <= 10; ++Row) {
    std::string Want = Blank;
    if (Row == 1) Want.replace(0, 26, NoteMsg[0]);
    if (Row == 4) Want.replace(0, 28, NoteMsg[1]);
    if (Row == 7) Want.replace(0, 34, NoteMsg[2]);
    EXPECT_EQ(ScrText(5 + Row, 5, 75), Want) << "row " << Row;
  }
  EXPECT_EQ(Fg(5, 6), 15);
  EXPECT_EQ(Bg(5, 6), 1);
  EXPECT_EQ(Fg(38, 12), 15);
}

// Foreground of each column span of row 1 of the message window.
struct Span {
  int From, To, Fg;
};

void ExpectMenuLine(const std::string& Text, const std::vector<Span>& Spans) {
  EXPECT_EQ(ScrText(MsgRow0 + 1, MsgCol0 + 1, MsgCol0 + 71),
            Text + std::string(71 - Text.size(), ' '));
  for (const Span& S : Spans)
    for (int Col = S.From; Col <= S.To; ++Col) {
      EXPECT_EQ(Fg(MsgCol0 + Col, MsgRow0 + 1), S.Fg) << "window column " << Col;
      EXPECT_EQ(Bg(MsgCol0 + Col, MsgRow0 + 1), 7) << "window column " << Col;
    }
}

const char MainLine[] = " F1 Add  F2 Modify  F3 Delete  F4 Search  F5 Quit  ";
const char EntryLine[] = " F1 Date  F2 Event  F3 # Days Prior Warning  F4 Done - Save Reminder";

TEST_F(ScreensTest, MainMenuGreysModifyAndDeleteUntilASearch) {
  SrchFlag = 0;
  DrawAddNotMsgWin(0, 1);
  ExpectMenuLine(
      MainLine,
      {{1, 3, 1}, {4, 9, 0}, {10, 31, 8}, {32, 33, 1}, {34, 42, 0}, {43, 44, 1}, {45, 51, 0}});

  SrchFlag = 1;
  DrawAddNotMsgWin(0, 1);
  ExpectMenuLine(MainLine, {{1, 3, 1},
                            {4, 9, 0},
                            {10, 11, 1},
                            {12, 20, 0},
                            {21, 22, 1},
                            {23, 31, 0},
                            {32, 33, 1},
                            {34, 42, 0},
                            {43, 44, 1},
                            {45, 51, 0}});
}

TEST_F(ScreensTest, EntryMenuActiveAndGreyed) {
  const std::vector<Span> Active = {{1, 3, 1},   {4, 10, 0},  {11, 12, 1}, {13, 20, 0},
                                    {21, 22, 1}, {23, 45, 0}, {46, 47, 1}, {48, 68, 0}};
  for (int Flag : {0, 1}) {
    SCOPED_TRACE(Flag);
    SrchFlag = static_cast<uint8_t>(Flag);
    DrawAddNotMsgWin(1, 1);
    ExpectMenuLine(EntryLine, Active);
    DrawAddNotMsgWin(1, 0);
    ExpectMenuLine(EntryLine, {{1, 68, 8}});
  }
  // The line stops at column 68: entries 8 and 9 write nothing, the cursor stays behind it.
  EXPECT_EQ(plat::CursorX(), 69);
  EXPECT_EQ(plat::CursorY(), 1);
}

TEST_F(ScreensTest, MenuOnMonochromeShowsGreyedEntriesBrightWhite) {
  plat::ResetScreen();
  ResetWindowGlobals();
  plat::EquipSetFake(3);
  EquipCk();
  InitWinDim();
  SrchFlag = 0;
  DrawAddNotMsgWin(0, 1);
  ExpectMenuLine(MainLine, {{1, 9, 0}, {10, 31, 15}, {32, 51, 0}});
}

TEST_F(ScreensTest, HelpLinesShownAndHiddenLeaveRowsOneAndTwo) {
  DrawAddNotMsgWin(1, 1);
  OpenWin(2);
  plat::MoveCursor(3, 2);
  plat::WriteText("row two stays");
  std::vector<plat::ScrCell> Before;
  for (int Row = 1; Row <= 2; ++Row)
    for (int Col = 1; Col <= 71; ++Col)
      Before.push_back(plat::GetScrCell(MsgCol0 + Col, MsgRow0 + Row));

  struct {
    int Enter, Esc, FgRow3, FgRow4;
  } Cases[] = {{1, 1, 0, 0}, {0, 1, 7, 0}, {0, 0, 7, 7}, {1, 0, 0, 7}, {2, -1, 7, 7}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Enter) + "," + std::to_string(C.Esc));
    DrawRetBkSpcEscMsg(C.Enter, C.Esc);
    EXPECT_EQ(ScrText(MsgRow0 + 3, MsgCol0 + 1, MsgCol0 + 54), KeyFuncMsg1);
    EXPECT_EQ(ScrText(MsgRow0 + 4, MsgCol0 + 1, MsgCol0 + 26), KeyFuncMsg2);
    for (int Col = 1; Col <= 54; ++Col) ASSERT_EQ(Fg(MsgCol0 + Col, MsgRow0 + 3), C.FgRow3);
    for (int Col = 1; Col <= 26; ++Col) ASSERT_EQ(Fg(MsgCol0 + Col, MsgRow0 + 4), C.FgRow4);
    EXPECT_EQ(Bg(MsgCol0 + 1, MsgRow0 + 3), 7);
    size_t i = 0;
    for (int Row = 1; Row <= 2; ++Row)
      for (int Col = 1; Col <= 71; ++Col, ++i) {
        const plat::ScrCell& Cell = plat::GetScrCell(MsgCol0 + Col, MsgRow0 + Row);
        ASSERT_EQ(Cell.Ch, Before[i].Ch) << Col << "," << Row;
        ASSERT_EQ(Cell.Attr, Before[i].Attr) << Col << "," << Row;
      }
  }
}

TEST_F(ScreensTest, PromptWaitsForOneKeyAndSwallowsAnExtendedKeyWhole) {
  DrawAddNotMsgWin(0, 1);
  plat::KbdSetScript(std::string("\0;", 2) + std::string("\0H", 2) + "x");

  DrawAnykeyInMsgWin();  // F1: both bytes gone
  EXPECT_EQ(plat::KbdScriptLeft(), 3u);
  const std::string Prompt = "Press any key to check for additional reminder messages ...";
  EXPECT_EQ(ScrText(MsgRow0 + 1, MsgCol0 + 1, MsgCol0 + 71), std::string(71, ' '));
  EXPECT_EQ(ScrText(MsgRow0 + 2, MsgCol0 + 1, MsgCol0 + 71), Prompt + std::string(12, ' '));
  EXPECT_EQ(Fg(MsgCol0 + 1, MsgRow0 + 2), 0);
  EXPECT_EQ(Bg(MsgCol0 + 1, MsgRow0 + 2), 7);
  EXPECT_EQ(plat::TakeTones().size(), 4u);  // one click; the scan code is read silently

  DrawAnykeyInMsgWin();  // cursor up: its own wait, both bytes gone
  EXPECT_EQ(plat::KbdScriptLeft(), 1u);
  DrawAnykeyInMsgWin();  // a plain key
  EXPECT_EQ(plat::KbdScriptLeft(), 0u);
  EXPECT_EQ(plat::TakeTones().size(), 8u);
  EXPECT_FALSE(plat::KbdAtEnd());
}

}  // namespace
