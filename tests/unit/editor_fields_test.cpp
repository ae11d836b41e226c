// Field editors and displays of the data window, driven by scripted keys and read back
// from the virtual screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "console/Windows.h"
#include "datafile/RemStore.h"
#include "editor/EdLoop.h"
#include "editor/FieldEd.h"
#include "platform/pc/Speaker.h"
#include "platform/term/Equip.h"
#include "platform/term/Keyboard.h"
#include "platform/term/Presenter.h"
#include "platform/term/Screen.h"
#include "support/PtyKeys.h"
#include "support/ScreenAsText.h"

using twtest::Bg;
using twtest::Fg;
using twtest::ScrText;

namespace {

using twtest::DataCol0;
using twtest::DataRow0;
using twtest::MsgCol0;
using twtest::MsgRow0;

const std::string F1("\0;", 2);
const std::string Up("\0H", 2);
const std::string AltB("\0\x30", 2);  // scan code 48, the same byte as "0"

std::string DataRow(int Row, int From, int To) {
  return ScrText(DataRow0 + Row, DataCol0 + From, DataCol0 + To);
}

class FieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ResetScreen();
    plat::ResetKeyboard();
    plat::ResetSpeaker();
    ResetWindowGlobals();
    ResetEditorGlobals();
    ResetFieldEdGlobals();
    std::memset(&RemBuf, 0, sizeof RemBuf);
    plat::EquipSetFake(2);
    EquipCk();
    InitWinDim();
    DrawBorder();
    OpenWin(1);
    plat::ClrTextWin();
    plat::SetCursorShape(plat::CurHidden);
  }
  void TearDown() override {
    plat::EquipSetFake(-1);
    plat::ResetKeyboard();
    std::memset(&RemBuf, 0, sizeof RemBuf);
    ResetEditorGlobals();
    ResetWindowGlobals();
    plat::ResetScreen();
  }
  static void Keys(const std::string& Script) {
    plat::KbdSetScript(Script);
    plat::TakeTones();
  }
  // Every key read with a click sounds four tones.
  static size_t Clicks() { return plat::TakeTones().size() / 4; }
  static void ExpectCursor(int X, int Y) {
    EXPECT_EQ(plat::CursorX(), X);
    EXPECT_EQ(plat::CursorY(), Y);
  }
  static void ExpectFinished() {
    EXPECT_EQ(plat::GetCursorShape(), plat::CurHidden);
    EXPECT_EQ(plat::GetCurAttr(), 0x1E);  // yellow on blue
    EXPECT_EQ(plat::KbdScriptLeft(), 0u);
  }
};

// ---------------------------------------------------------------------------------------
// Displays
// ---------------------------------------------------------------------------------------

TEST_F(FieldsTest, DispDateAndDispPriorRightAlign) {
  BlkLtGrey();
  struct {
    const char* Date;
    const char* Shown;
  } Dates[] = {{"12/25/92", " 12/25/92 "}, {"", "          "}, {"1/2", "      1/2 "}};
  for (const auto& D : Dates) {
    SCOPED_TRACE(D.Date);
    DispDate(DispDateBuf, D.Date, 2, 2);
    EXPECT_EQ(DataRow(2, 2, 11), D.Shown);
    ExpectCursor(11, 2);
    EXPECT_EQ(std::string(DispDateBuf), std::string(D.Shown).substr(0, 9));
  }
  EXPECT_EQ(Fg(DataCol0 + 2, DataRow0 + 2), 0);
  EXPECT_EQ(Bg(DataCol0 + 11, DataRow0 + 2), 7);
  EXPECT_EQ(DataRow(2, 1, 1), " ");
  EXPECT_EQ(Bg(DataCol0 + 1, DataRow0 + 2), 1);

  struct {
    const char* Days;
    const char* Shown;
  } Prior[] = {{"7", "  7 "}, {"", "    "}, {"007", "007 "}};
  for (const auto& P : Prior) {
    SCOPED_TRACE(P.Days);
    DispPrior(DispPriorBuf, P.Days, 2, 8);
    EXPECT_EQ(DataRow(8, 2, 5), P.Shown);
    ExpectCursor(5, 8);
  }
}

TEST_F(FieldsTest, DispEventRowsAndCursor) {
  const std::string Forty(40, 'a');
  struct {
    std::string Text;
    std::string Row5, Row6;
    int CurX, CurY;
  } Cases[] = {
      {std::string(79, 'x') + "", std::string(40, 'x'), std::string(39, 'x') + " ", 41, 6},
      {"", std::string(40, ' '), std::string(40, ' '), 2, 5},  // clears the longer text
      {Forty, Forty, std::string(40, ' '), 42, 5},
      {Forty + "b", Forty, "b" + std::string(39, ' '), 3, 6},
      {"Dentist", "Dentist" + std::string(33, ' '), std::string(40, ' '), 9, 5},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text.size());
    DispEvent(DispEventBuf, C.Text.c_str(), 2, 5);
    EXPECT_EQ(DataRow(5, 2, 41), C.Row5);
    EXPECT_EQ(DataRow(6, 2, 41), C.Row6);
    ExpectCursor(C.CurX, C.CurY);
    EXPECT_EQ(std::strlen(DispEventBuf), 80u);
  }
  EXPECT_EQ(DataRow(5, 42, 42), " ");  // nothing beyond the 40 columns
}

// The reminder check hands over an Event straight from the file: it may fill all 80 bytes
// with no terminator, and the next field must not show.
TEST_F(FieldsTest, DispEventStopsAtTheEndOfAnUnterminatedField) {
  RemRecordInfo Rec;
  std::memset(&Rec, 'z', sizeof Rec);
  std::memset(Rec.Event, 'e', sizeof Rec.Event);
  DispEvent(DispEventBuf, Rec.Event, 2, 5);
  EXPECT_EQ(DataRow(5, 2, 41), std::string(40, 'e'));
  EXPECT_EQ(DataRow(6, 2, 41), std::string(40, 'e'));
  EXPECT_EQ(DataRow(6, 42, 42), " ");
  ExpectCursor(42, 6);

  DispDate(DispDateBuf, Rec.Date, 2, 2);
  EXPECT_EQ(DataRow(2, 2, 11), " zzzzzzzz ");
  DispPrior(DispPriorBuf, Rec.AdvanceNotice, 2, 8);
  EXPECT_EQ(DataRow(8, 2, 5), "zzz ");
}

TEST_F(FieldsTest, DispEveryYrOpensTheDataWindow) {
  OpenWin(2);
  std::strcpy(RemBuf.RemindEveryYear, "Y");
  DispEveryYr(15, 2);
  EXPECT_EQ(DataRow(2, 15, 51), " Remind about this event every year. ");
  EXPECT_EQ(Fg(DataCol0 + 15, DataRow0 + 2), 15);
  EXPECT_EQ(Bg(DataCol0 + 15, DataRow0 + 2), 1);
  for (const char* Flag : {"N", "", "y"}) {
    std::strcpy(RemBuf.RemindEveryYear, Flag);
    DispEveryYr(15, 2);
    EXPECT_EQ(DataRow(2, 15, 51), " Remind about this event only once.  ") << Flag;
  }
}

// ---------------------------------------------------------------------------------------
// Date editor and the yearly question
// ---------------------------------------------------------------------------------------

TEST_F(FieldsTest, DateTakesEightCharactersThenAsksAboutEveryYear) {
  Keys("12/25/9a- 2" + Up + "3" + "\r" + "x\r\x1b" + "y");
  EXPECT_EQ(DateAddModify(), 1);
  EXPECT_STREQ(RemBuf.Date, "12/25/92");
  EXPECT_STREQ(RemBuf.RemindEveryYear, "Y");
  EXPECT_EQ(DataRow(2, 2, 11), " 12/25/92 ");
  EXPECT_EQ(Bg(DataCol0 + 2, DataRow0 + 2), 7);
  EXPECT_EQ(DataRow(2, 15, 51), " Remind about this event every year. ");
  const std::string Question = " Do you want to be reminded about this event each year";
  EXPECT_EQ(ScrText(MsgRow0 + 1, MsgCol0 + 1, MsgCol0 + 71),
            Question + std::string(71 - Question.size(), ' '));
  EXPECT_EQ(ScrText(MsgRow0 + 2, MsgCol0 + 1, MsgCol0 + 12), " (Y or N)?  ");
  // 14 keys with a click in the field (the cursor key once); the answer is read silently.
  EXPECT_EQ(Clicks(), 14u);
  ExpectFinished();
}

TEST_F(FieldsTest, YearlyQuestionTakesOnlyYOrN) {
  struct {
    std::string Answer;
    const char* Stored;
  } Cases[] = {{"Y", "Y"}, {"y", "Y"}, {"N", "N"}, {"n", "N"}, {"\r\x1b q1n", "N"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Answer);
    std::strcpy(RemBuf.Date, "01/01/93");
    std::strcpy(RemBuf.RemindEveryYear, "?");
    OpenWin(1);
    Keys("\r" + C.Answer);
    EXPECT_EQ(DateAddModify(), 1);
    EXPECT_STREQ(RemBuf.RemindEveryYear, C.Stored);
    EXPECT_STREQ(RemBuf.Date, "01/01/93");
    ExpectFinished();
  }
}

TEST_F(FieldsTest, DateIgnoresOtherKeysWithoutRedrawing) {
  // The same edit with and without the ignored keys changes the screen the same way.
  std::strcpy(RemBuf.Date, "1/2");
  Keys("\x1b");
  uint32_t Before = plat::GetScrGeneration();
  EXPECT_EQ(DateAddModify(), -1);
  const uint32_t Quiet = plat::GetScrGeneration() - Before;

  SetUp();
  std::strcpy(RemBuf.Date, "1/2");
  Keys("a- x\t" + F1 + "\x1b");
  Before = plat::GetScrGeneration();
  EXPECT_EQ(DateAddModify(), -1);
  EXPECT_EQ(plat::GetScrGeneration() - Before, Quiet);
  EXPECT_EQ(Clicks(), 7u);
  EXPECT_STREQ(RemBuf.Date, "1/2");
}

// ---------------------------------------------------------------------------------------
// All three editors: BACKSPACE, ESC, extended keys
// ---------------------------------------------------------------------------------------

enum Which { DateEd, EventEd, PriorEd };

int RunEditor(Which W) {
  return W == DateEd ? DateAddModify() : W == EventEd ? EventAddModify() : PriorWarnAddModify();
}

char* FieldOf(Which W) {
  return W == DateEd ? RemBuf.Date : W == EventEd ? RemBuf.Event : RemBuf.AdvanceNotice;
}

size_t FieldWidth(Which W) {
  return W == DateEd    ? sizeof RemBuf.Date
         : W == EventEd ? sizeof RemBuf.Event
                        : sizeof RemBuf.AdvanceNotice;
}

// ESC gives back the field's bytes as they were, nothing of the record changes: also for a
// field that fills its bytes with no terminator, as a file written by other means may hold
// it (the editor works on it cut to its longest text).
TEST_F(FieldsTest, EscRestoresTheStartBytesAndLeavesTheScreen) {
  struct {
    Which W;
    std::string Start;  // the field's bytes; a shorter text gets its terminator
    std::string Keys;
    int Row, From, To;
    std::string Shown;  // the abandoned text stays on screen
  } Cases[] = {
      {DateEd, "01/01/93", "\b\b4\x1b", 2, 2, 11, "  01/01/4 "},
      {EventEd, "Dentist", "\b\b\bal\x1b", 5, 2, 12, "Dental     "},
      {PriorEd, "10", "\b\b\b5\x1b", 8, 2, 5, "  5 "},
      {DateEd, "123456789", "\b4\x1b", 2, 2, 11, " 12345674 "},
      {EventEd, std::string(80, 'e'), "\x1b", 6, 39, 41, "ee "},
      {EventEd, std::string(80, 'e'), "\b\bab\x1b", 6, 38, 41, "eab "},
      {PriorEd, "1234", "\b\x1b", 8, 2, 5, " 12 "},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Start);
    SetUp();
    std::memset(&RemBuf, '#', sizeof RemBuf);
    std::memcpy(FieldOf(C.W), C.Start.c_str(), std::min(C.Start.size() + 1, FieldWidth(C.W)));
    const RemRecordInfo Before = RemBuf;
    Keys(C.Keys);
    EXPECT_EQ(RunEditor(C.W), -1);
    EXPECT_EQ(std::memcmp(&RemBuf, &Before, sizeof RemBuf), 0);
    EXPECT_EQ(DataRow(C.Row, C.From, C.To), C.Shown);
    ExpectFinished();
  }
}

TEST_F(FieldsTest, BackspaceAndExtendedKeysInEveryField) {
  struct {
    Which W;
    const char* Start;
    std::string Keys;
    const char* Result;
    size_t Clicks;
  } Cases[] = {
      {DateEd, "12/25/92", "\b\b\rn", "12/25/", 3},
      {DateEd, "", "\b\b\rn", "", 3},
      {DateEd, "", AltB + F1 + "\rn", "", 3},
      {EventEd, " x", "\b\r", "", 2},  // leading blanks go with the last character
      {EventEd, "", "\b" + F1 + Up + "\r", "", 4},
      {EventEd, "Dentist", F1 + "\r", "Dentist", 2},
      {PriorEd, "", "\b" + AltB + "\r", "", 3},
      {PriorEd, "15", "\b\r", "1", 2},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.W) + " " + C.Start);
    SetUp();
    std::strcpy(FieldOf(C.W), C.Start);
    Keys(C.Keys);
    EXPECT_EQ(RunEditor(C.W), 1);
    EXPECT_STREQ(FieldOf(C.W), C.Result);
    EXPECT_EQ(Clicks(), C.Clicks);
    ExpectFinished();
  }
}

// A record with a field that fills its bytes must not let the editor reach into the next.
TEST_F(FieldsTest, UnterminatedFieldIsCutBeforeEditing) {
  std::memset(RemBuf.Date, '1', sizeof RemBuf.Date);
  std::strcpy(RemBuf.Event, "Party");
  Keys("\b\rn");
  EXPECT_EQ(DateAddModify(), 1);
  EXPECT_STREQ(RemBuf.Date, "1111111");
  EXPECT_STREQ(RemBuf.Event, "Party");

  std::memset(RemBuf.Event, 'e', sizeof RemBuf.Event);
  std::strcpy(RemBuf.AdvanceNotice, "7");
  Keys(" \r");
  EXPECT_EQ(EventAddModify(), 1);
  EXPECT_EQ(std::string(RemBuf.Event), std::string(79, 'e'));
  EXPECT_STREQ(RemBuf.AdvanceNotice, "7");
}

// ---------------------------------------------------------------------------------------
// Event editor
// ---------------------------------------------------------------------------------------

TEST_F(FieldsTest, EventBlanksAndTheAcceptedRange) {
  struct {
    std::string Keys;
    const char* Result;
  } Cases[] = {
      {" a", "a"},
      {"a b", "a b"},
      {"ab ", "ab "},
      {"a~b\x7f\x01\x1f}", "ab}"},
      {"  ", " "},  // a blank typed first goes as soon as the next key comes
      // The code page's letters, Ç (0x80) to Ñ (0xA5) and ß (0xE1), from any key source;
      // its other bytes (ª at 0xA6, a Greek letter, a line) stay out.
      {"\x80\x82\xA5\xE1\xA6\xE0\xED\xCD\xFF", "\x80\x82\xA5\xE1"},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Keys);
    SetUp();
    Keys(C.Keys + "\r");
    EXPECT_EQ(EventAddModify(), 1);
    EXPECT_STREQ(RemBuf.Event, C.Result);
    ExpectFinished();
  }
}

TEST_F(FieldsTest, EventRowsAndLimitWhileTyping) {
  Keys(std::string(40, 'a') + "\r");
  EXPECT_EQ(EventAddModify(), 1);
  EXPECT_EQ(DataRow(5, 2, 41), std::string(40, 'a'));
  EXPECT_EQ(DataRow(6, 2, 41), std::string(40, ' '));

  SetUp();
  std::strcpy(RemBuf.Event, std::string(40, 'a').c_str());
  Keys("b\x1b");
  EventAddModify();
  EXPECT_EQ(DataRow(6, 2, 41), "b" + std::string(39, ' '));

  SetUp();
  Keys(std::string(79, 'c') + "de\r");
  EXPECT_EQ(EventAddModify(), 1);
  EXPECT_EQ(std::string(RemBuf.Event), std::string(79, 'c'));
  EXPECT_EQ(DataRow(6, 2, 41), std::string(39, 'c') + " ");
  EXPECT_EQ(Clicks(), 82u);
}

// Typed at a UTF-8 terminal, a letter comes as its code page byte and the field keeps it.
TEST_F(FieldsTest, EventTakesLettersTypedAtAUtf8Terminal) {
  twtest::PtyKeys Pty;
  Pty.Open();
  plat::PresSetHost(false, false, true);
  plat::DiscardTypeAhead();  // the program waits from here: what comes now is typed
  // "Crème brûlée ß Ñ", and ~, ø, € and ░, which the field does not take.
  Pty.Type(
      "Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9"
      "e \xc3\x9f \xc3\x91~\xc3\xb8\xe2\x82\xac\xe2\x96\x91\r");
  EXPECT_EQ(EventAddModify(), 1);
  EXPECT_STREQ(RemBuf.Event,
               "Cr\x8Ame br\x96l\x82"
               "e \xE1 \xA5");
  plat::PresSetHost(false, false, false);
  plat::ResetKeyboard();
  Pty.Close();
}

// ---------------------------------------------------------------------------------------
// Notice-days editor
// ---------------------------------------------------------------------------------------

TEST_F(FieldsTest, NoticeDaysThreeDigitsAndItsLabel) {
  Keys("0a/ 071\r");
  EXPECT_EQ(PriorWarnAddModify(), 1);
  EXPECT_STREQ(RemBuf.AdvanceNotice, "007");
  EXPECT_EQ(DataRow(8, 2, 11), "007   Days");
  EXPECT_EQ(Fg(DataCol0 + 8, DataRow0 + 8), 14);
  EXPECT_EQ(Bg(DataCol0 + 8, DataRow0 + 8), 1);
  EXPECT_EQ(Fg(DataCol0 + 2, DataRow0 + 8), 0);
  EXPECT_EQ(Bg(DataCol0 + 5, DataRow0 + 8), 7);
  ExpectFinished();

  // The label is drawn before any key, and stays when the edit is abandoned.
  SetUp();
  std::strcpy(RemBuf.AdvanceNotice, "5");
  Keys("\x1b");
  EXPECT_EQ(PriorWarnAddModify(), -1);
  EXPECT_EQ(DataRow(8, 2, 11), "  5   Days");
}

// When the keys run out the editor sees ESC and gives the field back untouched. Keys that
// end at the yearly question leave it unanswered: the date is given up the same way, so
// that nothing judges a date nobody finished, and the data window shows no answer.
TEST_F(FieldsTest, KeysRunningOutEndsTheEdit) {
  for (const char* Script : {"\b\b", "\b4\r", "\r"}) {
    SCOPED_TRACE(Script);
    SetUp();
    std::strcpy(RemBuf.Date, "03/04/95");
    std::strcpy(RemBuf.RemindEveryYear, "Y");
    Keys(Script);
    EXPECT_EQ(DateAddModify(), -1);
    EXPECT_STREQ(RemBuf.Date, "03/04/95");
    EXPECT_STREQ(RemBuf.RemindEveryYear, "Y");
    EXPECT_EQ(DataRow(2, 15, 51), std::string(37, ' '));
    EXPECT_TRUE(plat::KbdAtEnd());
    ExpectFinished();
  }
}

}  // namespace
