// The virtual text screen: window, attribute, output and teletype rules.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/term/Screen.h"
#include "support/ScreenAsText.h"

namespace {

using twtest::ScrText;

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::ResetScreen(); }
  void TearDown() override { plat::ResetScreen(); }

  static std::array<int, 4> Win() {
    std::array<int, 4> W{};
    plat::GetTextWin(W[0], W[1], W[2], W[3]);
    return W;
  }
  static std::array<int, 2> Cur() {
    std::array<int, 2> C{};
    plat::GetScrCursor(C[0], C[1]);
    return C;
  }
  // A whole row on the last screen row would scroll it away: the window has a row spare.
  static void Fill(int Row, const char* Text) {
    plat::SetTextWin(1, Row, 80, Row < 25 ? Row + 1 : 25);
    plat::WriteText(Text);
  }
};

std::string Pad(const std::string& S, size_t N = 80) { return S + std::string(N - S.size(), ' '); }

// ---------------------------------------------------------------------------------------

TEST_F(ScreenTest, WindowRequestsOutsideTheScreenAreIgnoredWhole) {
  struct Case {
    int L, T, R, B;
    bool Taken;
  } Cases[] = {
      {1, 1, 80, 25, true},  {5, 5, 75, 5, true},   {80, 25, 80, 25, true}, {0, 0, 0, 0, false},
      {-2, -1, 2, 1, false}, {0, 1, 80, 25, false}, {1, 0, 80, 25, false},  {1, 1, 81, 25, false},
      {1, 1, 80, 26, false}, {6, 5, 5, 5, false},   {5, 6, 75, 5, false},
  };
  for (const auto& C : Cases) {
    plat::ResetScreen();
    plat::SetTextWin(10, 10, 20, 12);
    plat::MoveCursor(3, 2);
    plat::SetTextWin(C.L, C.T, C.R, C.B);
    SCOPED_TRACE(testing::Message() << C.L << "," << C.T << "," << C.R << "," << C.B);
    if (C.Taken) {
      EXPECT_EQ(Win(), (std::array<int, 4>{C.L, C.T, C.R, C.B}));
      EXPECT_EQ(Cur(), (std::array<int, 2>{C.L, C.T}));
      EXPECT_EQ(plat::CursorX(), 1);
      EXPECT_EQ(plat::CursorY(), 1);
    } else {
      EXPECT_EQ(Win(), (std::array<int, 4>{10, 10, 20, 12}));
      EXPECT_EQ(Cur(), (std::array<int, 2>{12, 11}));  // not even the cursor moves
    }
  }
}

TEST_F(ScreenTest, AttributeCallsKeepTheirOwnBits) {
  struct Case {
    int Start;
    void (*Op)(int);
    int Arg;
    int Want;
  } Cases[] = {
      {0x17, plat::SetTextFg, 0x0E, 0x1E},  // background stays
      {0x17, plat::SetTextFg, 0x8E, 0x9E},  // bit 7 is the blink bit
      {0x97, plat::SetTextFg, 0x0F, 0x1F},  // and is cleared again
      {0x17, plat::SetTextFg, 0x3F, 0x1F},  // bits 4-6 of the colour are not a background
      {0x8E, plat::SetTextBg, 15, 0xFE},    // 15 as a background is light grey; blink stays
      {0x0E, plat::SetTextBg, 9, 0x1E},
      {0x17, [](int) { plat::SetHighVideo(); }, 0, 0x1F},
      {0x1F, [](int) { plat::SetHighVideo(); }, 0, 0x1F},
      {0xF9, [](int) { plat::SetNormAttr(); }, 0, 0x07},
  };
  for (const auto& C : Cases) {
    plat::SetTextFg(C.Start & 0x8F);
    plat::SetTextBg((C.Start >> 4) & 7);
    ASSERT_EQ(plat::GetCurAttr(), C.Start);
    C.Op(C.Arg);
    EXPECT_EQ(plat::GetCurAttr(), C.Want) << std::hex << C.Start << " arg " << C.Arg;
  }
  EXPECT_EQ(plat::GetNormAttr(), 0x07);
}

TEST_F(ScreenTest, ClearBlanksOnlyTheWindowInTheCurrentAttribute) {
  for (int r = 1; r <= 24; ++r) Fill(r, std::string(80, 'x').c_str());
  plat::SetTextWin(3, 4, 77, 20);
  plat::SetTextBg(1);
  plat::SetTextFg(15);
  plat::MoveCursor(9, 9);
  plat::ClrTextWin();
  EXPECT_EQ(Cur(), (std::array<int, 2>{3, 4}));
  EXPECT_EQ(ScrText(3), std::string(80, 'x'));
  EXPECT_EQ(ScrText(4), "xx" + std::string(75, ' ') + "xxx");
  EXPECT_EQ(ScrText(20, 3, 77), std::string(75, ' '));
  EXPECT_EQ(ScrText(21), std::string(80, 'x'));
  EXPECT_EQ(plat::GetScrCell(3, 4).Attr, 0x1F);
  EXPECT_EQ(plat::GetScrCell(77, 20).Attr, 0x1F);
  EXPECT_EQ(plat::GetScrCell(2, 4).Attr, 0x07);
}

TEST_F(ScreenTest, MoveCursorIsRelativeAndIgnoredOutsideTheWindow) {
  plat::SetTextWin(5, 16, 75, 19);  // 71 x 4
  struct Case {
    int X, Y;
    bool Taken;
  } Cases[] = {{1, 1, true},  {71, 4, true},  {59, 2, true}, {0, 1, false},
               {1, 0, false}, {72, 1, false}, {1, 5, false}, {-3, -3, false}};
  for (const auto& C : Cases) {
    plat::MoveCursor(2, 3);
    plat::MoveCursor(C.X, C.Y);
    int WantX = C.Taken ? C.X : 2, WantY = C.Taken ? C.Y : 3;
    EXPECT_EQ(plat::CursorX(), WantX) << C.X << "," << C.Y;
    EXPECT_EQ(plat::CursorY(), WantY) << C.X << "," << C.Y;
    EXPECT_EQ(Cur(), (std::array<int, 2>{4 + WantX, 15 + WantY}));
  }
}

TEST_F(ScreenTest, WriteWrapsAtTheWindowEdgeAndScrollsOnlyTheWindow) {
  Fill(1, "####################");
  Fill(2, "##...##");
  Fill(3, "##...##");
  Fill(4, "#######");
  plat::SetTextWin(3, 2, 5, 3);  // 3 x 2
  plat::SetTextFg(14);
  plat::SetTextBg(1);
  plat::ClrTextWin();
  plat::WriteText("abcde");
  EXPECT_EQ(ScrText(2, 1, 7), "##abc##");
  EXPECT_EQ(ScrText(3, 1, 7), "##de ##");
  EXPECT_EQ(plat::CursorX(), 3);
  EXPECT_EQ(plat::CursorY(), 2);

  // The window's last cell: the window scrolls as soon as it is written.
  plat::WriteChar('f');
  EXPECT_EQ(ScrText(2, 1, 7), "##def##");
  EXPECT_EQ(ScrText(3, 1, 7), "##   ##");
  EXPECT_EQ(plat::CursorX(), 1);
  EXPECT_EQ(plat::CursorY(), 2);
  EXPECT_EQ(plat::GetScrCell(3, 3).Attr, 0x1E);  // the new row in the current attribute

  plat::WriteText("g");
  EXPECT_EQ(ScrText(3, 1, 7), "##g  ##");
  EXPECT_EQ(ScrText(1, 1, 7), "#######");
  EXPECT_EQ(ScrText(4, 1, 7), "#######");
  EXPECT_EQ(plat::GetScrCell(4, 2).Attr, 0x1E);
}

TEST_F(ScreenTest, TheFrameCornerOneCellBeforeTheWindowEdgeNeverScrolls) {
  // Window 3 of the framed screen: the corner goes to its column 74 of 75.
  plat::SetTextWin(3, 4, 77, 20);
  plat::MoveCursor(2, 1);
  plat::WriteChar(0xC9);
  plat::MoveCursor(74, 17);
  plat::WriteChar(0xBC);
  EXPECT_EQ(plat::GetScrCell(4, 4).Ch, 0xC9);
  EXPECT_EQ(plat::GetScrCell(76, 20).Ch, 0xBC);
  EXPECT_EQ(plat::CursorX(), 75);
  EXPECT_EQ(plat::CursorY(), 17);
}

TEST_F(ScreenTest, WindowOutputShowsControlBytesAsGlyphs) {
  plat::SetTextWin(1, 1, 80, 25);
  plat::WriteText(
      "a\x07\n\r\x08\x1b"
      "b");
  EXPECT_EQ(ScrText(1, 1, 7), std::string("a\x07\n\r\x08\x1b"
                                          "b"));
  EXPECT_EQ(plat::CursorX(), 8);
  EXPECT_EQ(plat::TakeBellCount(), 0);
  plat::WriteChar(0);
  EXPECT_EQ(plat::GetScrCell(8, 1).Ch, 0);
}

TEST_F(ScreenTest, PrintTextFormatsAndCountsLongOutputToo) {
  plat::SetTextWin(5, 5, 75, 5);
  plat::MoveCursor(28, 1);
  EXPECT_EQ(plat::PrintText("%c %s %c", 0xF0, "Tickwell 1.00", 0xF0), 17);
  EXPECT_EQ(ScrText(5, 32, 48), "\xF0 Tickwell 1.00 \xF0");

  plat::SetTextWin(1, 1, 80, 25);
  std::string Long(300, 'z');
  EXPECT_EQ(plat::PrintText("%s!", Long.c_str()), 301);
  EXPECT_EQ(ScrText(4, 1, 62), std::string(60, 'z') + "! ");
}

TEST_F(ScreenTest, SelectingAnotherModeClearsTheSameModeKeepsTheScreen) {
  Fill(3, "still here");
  plat::SetTextWin(2, 3, 40, 10);
  plat::MoveCursor(11, 1);
  plat::SetTextFg(14);
  plat::SetCursorShape(plat::CurHidden);

  plat::SetTextMode(3);  // already in it
  EXPECT_EQ(ScrText(3, 1, 10), "still here");
  EXPECT_EQ(Cur(), (std::array<int, 2>{12, 3}));
  EXPECT_EQ(Win(), (std::array<int, 4>{1, 1, 80, 25}));
  EXPECT_EQ(plat::GetCurAttr(), 0x07);
  EXPECT_EQ(plat::GetCursorShape(), plat::CurHidden);

  plat::SetTextFg(14);
  plat::SetTextMode(2);
  EXPECT_EQ(plat::GetTextMode(), 2);
  EXPECT_TRUE(plat::ScrIsBlank());
  EXPECT_EQ(Cur(), (std::array<int, 2>{1, 1}));
  EXPECT_EQ(plat::GetCurAttr(), 0x07);

  plat::SetTextMode(7);  // not a mode of ours
  EXPECT_EQ(plat::GetTextMode(), 2);
}

TEST_F(ScreenTest, CursorShapesAndTheirTurns) {
  EXPECT_EQ(plat::GetCursorShape(), plat::CurNormal);
  for (int Shape : {plat::CurHidden, plat::CurSolid, plat::CurNormal}) {
    plat::SetCursorShape(Shape);
    EXPECT_EQ(plat::GetCursorShape(), Shape);
  }
  plat::SetCursorShape(9);
  EXPECT_EQ(plat::GetCursorShape(), plat::CurNormal);
}

// ---------------------------------------------------------------------------------------
// Teletype

TEST_F(ScreenTest, TeletypeControlBytesAct) {
  plat::TtyWrite("abc\bX", 5);
  EXPECT_EQ(ScrText(1, 1, 4), "abX ");
  plat::TtyWrite("\rZ", 2);
  EXPECT_EQ(ScrText(1, 1, 4), "ZbX ");
  plat::TtyWrite("\nq", 2);  // LF alone keeps the column
  EXPECT_EQ(ScrText(2, 1, 3), " q ");
  plat::TtyWrite("\r\b\b\a\a", 5);
  EXPECT_EQ(Cur(), (std::array<int, 2>{1, 2}));
  EXPECT_EQ(plat::TakeBellCount(), 2);
  EXPECT_EQ(plat::TakeBellCount(), 0);
  EXPECT_EQ(ScrText(2, 1, 3), " q ");  // backspace never erases
}

TEST_F(ScreenTest, TeletypeKeepsCellAttributesAndUsesTheWindowCursor) {
  plat::SetTextWin(3, 4, 77, 20);
  plat::SetTextBg(1);
  plat::SetTextFg(15);
  plat::ClrTextWin();
  plat::TtyWrite("Please wait\r\nFinished", 22);
  EXPECT_EQ(ScrText(4, 3, 13), "Please wait");
  EXPECT_EQ(ScrText(5, 1, 8), "Finished");
  EXPECT_EQ(plat::GetScrCell(3, 4).Attr, 0x1F);
  EXPECT_EQ(plat::GetScrCell(1, 5).Attr, 0x07);
  EXPECT_EQ(plat::GetScrCell(3, 5).Attr, 0x1F);
}

TEST_F(ScreenTest, TeletypeWrapsAtTheScreenEdgeAndScrollsTheWholeScreen) {
  Fill(1, "top row");
  // The cursor to the last row through a small window, which then plays no part.
  plat::SetTextWin(1, 25, 10, 25);
  std::string Row(79, '-');
  plat::TtyWrite(Row.c_str(), Row.size());
  EXPECT_EQ(Cur(), (std::array<int, 2>{80, 25}));
  EXPECT_EQ(ScrText(1, 1, 7), "top row");
  plat::TtyWrite("+", 1);  // the last cell: the screen moves up at once
  EXPECT_EQ(Cur(), (std::array<int, 2>{1, 25}));
  EXPECT_EQ(ScrText(1, 1, 7), "       ");
  EXPECT_EQ(ScrText(24), Row + "+");
  EXPECT_EQ(ScrText(25), Pad(""));

  plat::TtyWrite("\n", 1);
  EXPECT_EQ(ScrText(23), Row + "+");
  EXPECT_EQ(Cur(), (std::array<int, 2>{1, 25}));
}

TEST_F(ScreenTest, BlankAndGenerationFollowWhatIsShown) {
  EXPECT_TRUE(plat::ScrIsBlank());
  uint32_t G0 = plat::GetScrGeneration();
  plat::SetTextBg(1);
  plat::ClrTextWin();
  EXPECT_TRUE(plat::ScrIsBlank());  // colour alone is not text
  uint32_t G1 = plat::GetScrGeneration();
  EXPECT_NE(G0, G1);
  plat::MoveCursor(4, 4);
  uint32_t G2 = plat::GetScrGeneration();
  EXPECT_NE(G1, G2);
  plat::WriteText("x");
  EXPECT_FALSE(plat::ScrIsBlank());
  EXPECT_NE(plat::GetScrGeneration(), G2);
  EXPECT_EQ(plat::GetScrCell(0, 1).Ch, ' ');  // outside the screen: a blank, no crash
  EXPECT_EQ(plat::GetScrCell(81, 26).Ch, ' ');
  EXPECT_EQ(plat::GetScrRowText(26), "");
}

}  // namespace
