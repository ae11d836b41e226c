// The framed screen: colour tables, the window table, OpenWin, the frame, centring and the
// final clean screen.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "console/Windows.h"
#include "platform/term/Equip.h"
#include "platform/term/Screen.h"
#include "support/ScreenAsText.h"

using twtest::Bg;

namespace {

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::ResetScreen();
    ResetWindowGlobals();
  }
  void TearDown() override {
    plat::EquipSetFake(-1);
    ResetWindowGlobals();
    plat::ResetScreen();
  }
  static void StartWith(int VideoField) {
    plat::EquipSetFake(VideoField);
    EquipCk();
  }
};

struct EquipCase {
  int VideoField;
  int Mode;
  int Blue, LightGrey, DarkGrey, Yellow;
};

TEST_F(WindowsTest, EquipCkPicksTableAndModeByVideoField) {
  const EquipCase Cases[] = {
      {2, 3, 1, 7, 8, 14},    // 80 x 25 colour
      {0, 2, 0, 15, 15, 15},  // adapter with its own BIOS
      {1, 2, 0, 15, 15, 15},  // 40 x 25 colour
      {3, 2, 0, 15, 15, 15},  // monochrome display, or a terminal without colours
  };
  for (const EquipCase& C : Cases) {
    SCOPED_TRACE("video field " + std::to_string(C.VideoField));
    plat::ResetScreen();
    ResetWindowGlobals();
    StartWith(C.VideoField);
    EXPECT_EQ(plat::GetTextMode(), C.Mode);
    EXPECT_EQ(Black, 0);
    EXPECT_EQ(Blue, C.Blue);
    EXPECT_EQ(LightGrey, C.LightGrey);
    EXPECT_EQ(DarkGrey, C.DarkGrey);
    EXPECT_EQ(Yellow, C.Yellow);
    EXPECT_EQ(White, 15);
  }
}

TEST_F(WindowsTest, WindowTableAndOpenWinRectangles) {
  StartWith(2);
  InitWinDim();
  const int X1[3] = {5, 5, 5}, Y1[3] = {5, 6, 16}, X2[3] = {75, 75, 75}, Y2[3] = {5, 15, 19};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(WinX1[i], X1[i]) << i;
    EXPECT_EQ(WinY1[i], Y1[i]) << i;
    EXPECT_EQ(WinX2[i], X2[i]) << i;
    EXPECT_EQ(WinY2[i], Y2[i]) << i;
  }
  InitWinDim();  // may run again with the same result
  EXPECT_EQ(WinY2[2], 19);

  const int Rect[4][4] = {{5, 5, 75, 5}, {5, 6, 75, 15}, {5, 16, 75, 19}, {3, 4, 77, 20}};
  for (int w = 0; w < 4; ++w) {
    plat::MoveCursor(1, 1);
    plat::WriteText("ab");  // the cursor moves off the top-left
    OpenWin(w);
    int L, T, R, B;
    plat::GetTextWin(L, T, R, B);
    EXPECT_EQ((std::array<int, 4>{L, T, R, B}),
              (std::array<int, 4>{Rect[w][0], Rect[w][1], Rect[w][2], Rect[w][3]}))
        << "window " << w;
    EXPECT_EQ(plat::CursorX(), 1) << w;
    EXPECT_EQ(plat::CursorY(), 1) << w;
  }
}

struct OpenCase {
  int VideoField;
  int Win;
  int Attr;  // background << 4 | foreground
};

TEST_F(WindowsTest, OpenWinColoursOnBothTables) {
  const OpenCase Cases[] = {
      {2, 0, 0x1F},
      {2, 1, 0x1F},
      {2, 2, 0x70},
      {2, 3, 0x1F},
      // LightGrey 15 as a background keeps only three bits: light grey, not white.
      {3, 0, 0x0F},
      {3, 1, 0x0F},
      {3, 2, 0x70},
      {3, 3, 0x0F},
  };
  for (const OpenCase& C : Cases) {
    SCOPED_TRACE("field " + std::to_string(C.VideoField) + " window " + std::to_string(C.Win));
    plat::ResetScreen();
    ResetWindowGlobals();
    StartWith(C.VideoField);
    InitWinDim();
    OpenWin(C.Win);
    EXPECT_EQ(plat::GetCurAttr(), C.Attr);
  }
}

TEST_F(WindowsTest, OpenWinBeforeTableKeepsWindowButSetsColours) {
  StartWith(2);
  plat::SetTextWin(10, 10, 20, 12);
  plat::MoveCursor(3, 2);
  OpenWin(3);  // asks for (-2, -1, 2, 1), which is refused
  int L, T, R, B;
  plat::GetTextWin(L, T, R, B);
  EXPECT_EQ(L, 10);
  EXPECT_EQ(T, 10);
  EXPECT_EQ(R, 20);
  EXPECT_EQ(B, 12);
  EXPECT_EQ(plat::CursorX(), 3);
  EXPECT_EQ(plat::GetCurAttr(), 0x1F);

  OpenWin(0);  // (0, 0, 0, 0): refused as well
  plat::GetTextWin(L, T, R, B);
  EXPECT_EQ(L, 10);
  EXPECT_EQ(plat::GetCurAttr(), 0x1F);

  InitWinDim();
  OpenWin(2);
  plat::MoveCursor(4, 3);
  OpenWin(4);  // no such window: nothing at all changes
  OpenWin(-1);
  plat::GetTextWin(L, T, R, B);
  EXPECT_EQ(T, 16);
  EXPECT_EQ(B, 19);
  EXPECT_EQ(plat::CursorX(), 4);
  EXPECT_EQ(plat::CursorY(), 3);
  EXPECT_EQ(plat::GetCurAttr(), 0x70);
}

TEST_F(WindowsTest, DrawBorderCellByCell) {
  StartWith(2);
  InitWinDim();
  DrawBorder();

  int Horiz4 = 0, Horiz20 = 0, Vert4 = 0, Vert76 = 0;
  for (int Row = 1; Row <= 25; ++Row) {
    for (int Col = 1; Col <= 80; ++Col) {
      SCOPED_TRACE("col " + std::to_string(Col) + " row " + std::to_string(Row));
      const plat::ScrCell& Cell = plat::GetScrCell(Col, Row);
      const bool InArea = Col >= 3 && Col <= 77 && Row >= 4 && Row <= 20;
      if (!InArea) {
        EXPECT_EQ(Cell.Ch, ' ');
        EXPECT_EQ(Cell.Attr, 0x07);
        continue;
      }
      EXPECT_EQ(Cell.Attr, 0x1F);
      unsigned char Want = ' ';
      const bool EdgeRow = Row == 4 || Row == 20;
      const bool EdgeCol = Col == 4 || Col == 76;
      if (EdgeRow && EdgeCol) {
        Want = Row == 4 ? (Col == 4 ? 0xC9 : 0xBB) : (Col == 4 ? 0xC8 : 0xBC);
      } else if (EdgeRow && Col >= 5 && Col <= 75) {
        Want = 0xCD;
        ++(Row == 4 ? Horiz4 : Horiz20);
      } else if (EdgeCol && Row >= 5 && Row <= 19) {
        Want = 0xBA;
        ++(Col == 4 ? Vert4 : Vert76);
      }
      EXPECT_EQ(Cell.Ch, Want);
    }
  }
  EXPECT_EQ(Horiz4, 71);
  EXPECT_EQ(Horiz20, 71);
  EXPECT_EQ(Vert4, 15);
  EXPECT_EQ(Vert76, 15);
  EXPECT_EQ(Bg(3, 12), 1);
  EXPECT_EQ(Bg(77, 12), 1);

  int L, T, R, B;
  plat::GetTextWin(L, T, R, B);
  EXPECT_EQ(L, 3);
  EXPECT_EQ(T, 4);
  EXPECT_EQ(R, 77);
  EXPECT_EQ(B, 20);
}

TEST_F(WindowsTest, DrawBorderOnMonochromeIsWhiteOnBlack) {
  StartWith(3);
  InitWinDim();
  DrawBorder();
  EXPECT_EQ(plat::GetScrCell(4, 4).Ch, 0xC9);
  EXPECT_EQ(plat::GetScrCell(40, 20).Attr, 0x0F);
  EXPECT_EQ(plat::GetScrCell(3, 10).Attr, 0x0F);
}

TEST_F(WindowsTest, ColourPairsLeaveTheWindowAlone) {
  StartWith(2);
  InitWinDim();
  OpenWin(1);
  plat::MoveCursor(6, 3);
  BlkLtGrey();
  EXPECT_EQ(plat::GetCurAttr(), 0x70);
  YellowBlue();
  EXPECT_EQ(plat::GetCurAttr(), 0x1E);
  int L, T, R, B;
  plat::GetTextWin(L, T, R, B);
  EXPECT_EQ(T, 6);
  EXPECT_EQ(plat::CursorX(), 6);
  EXPECT_EQ(plat::CursorY(), 3);

  ResetWindowGlobals();
  StartWith(3);
  YellowBlue();
  EXPECT_EQ(plat::GetCurAttr(), 0x0F);
  BlkLtGrey();
  EXPECT_EQ(plat::GetCurAttr(), 0x70);
}

TEST_F(WindowsTest, CenterMsgHalvesBothTerms) {
  struct {
    std::string Text;
    int L, R, Want;
  } Cases[] = {
      {"Tickwell Note", 1, 71, 29},      {"", 1, 71, 35},
      {std::string(72, 'x'), 1, 71, -1}, {std::string(12, 'x'), 1, 71, 29},
      {std::string(15, 'x'), 1, 71, 28}, {"ab", 1, 1, -1},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(CenterMsg(C.Text.c_str(), C.L, C.R), C.Want) << C.Text.size() << " chars";
  }
}

TEST_F(WindowsTest, RestoreNormVideoLeavesABlankWhiteOnBlackScreen) {
  for (int Field : {2, 3}) {
    SCOPED_TRACE(Field);
    plat::ResetScreen();
    ResetWindowGlobals();
    StartWith(Field);
    const int Mode = plat::GetTextMode();
    InitWinDim();
    DrawBorder();
    OpenWin(2);
    plat::WriteText("leftover");
    RestoreNormVideo();

    EXPECT_TRUE(plat::ScrIsBlank());
    for (int Row = 1; Row <= 25; ++Row)
      for (int Col = 1; Col <= 80; ++Col) ASSERT_EQ(plat::GetScrCell(Col, Row).Attr, 0x0F);
    int L, T, R, B;
    plat::GetTextWin(L, T, R, B);
    EXPECT_EQ(L, 1);
    EXPECT_EQ(T, 1);
    EXPECT_EQ(R, 80);
    EXPECT_EQ(B, 25);
    EXPECT_EQ(plat::CursorX(), 1);
    EXPECT_EQ(plat::CursorY(), 1);
    EXPECT_EQ(plat::GetTextMode(), Mode);
  }
}

}  // namespace
