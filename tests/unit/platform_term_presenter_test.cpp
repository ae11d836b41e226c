// The pure parts of the presenter: colours, glyphs, the rows printed at the end, and
// where the screen stands on a terminal of any size.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/pc/Cp437.h"
#include "platform/term/Equip.h"
#include "platform/term/PresLook.h"
#include "platform/term/Presenter.h"
#include "platform/term/Screen.h"
#include "platform/term/ScreenFit.h"
#include "platform/term/ScreenText.h"

namespace {

TEST(PresenterColours, DosColoursBecomeTerminalColours) {
  // black, blue, green, cyan, red, magenta, brown, light grey
  const int16_t Want[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int Dos = 0; Dos < 8; ++Dos) EXPECT_EQ(plat::MapDosColour(Dos), Want[Dos]) << Dos;
}

TEST(PresenterColours, AttributesByColourDepth) {
  struct Case {
    uint8_t Attr;
    int Colours;
    int16_t Fg, Bg;
    bool Bold, Blink, Reverse, Blank;
  } Cases[] = {
      // Bright white on blue, yellow on blue, black on light grey, as the framed screens use.
      {0x1F, plat::PresColour16, 15, 4, false, false, false, false},
      {0x1F, plat::PresColour8, 7, 4, true, false, false, false},
      {0x1E, plat::PresColour16, 11, 4, false, false, false, false},
      {0x1E, plat::PresColour8, 3, 4, true, false, false, false},
      {0x70, plat::PresColour16, 0, 7, false, false, false, false},
      {0x4E, plat::PresColour16, 11, 1, false, false, false, false},
      {0x9C, plat::PresColour16, 9, 4, false, true, false, false},
      {0x11, plat::PresColour16, 4, 4, false, false, false, true},
      {0x08, plat::PresColour8, 0, 0, true, false, false, false},  // dark grey shows
      // Without colours: dark text on light grey (a field, an active menu entry) shows
      // bold and reversed; dark grey or white on it (a greyed entry, a help line not in
      // force) plain, weaker than the active, never reversed; light grey on light grey is
      // the reversed ground. Dark text on colour shows reversed.
      {0x70, plat::PresMono, 7, 0, true, false, true, false},
      {0x71, plat::PresMono, 7, 0, true, false, true, false},
      {0x7F, plat::PresMono, 7, 0, false, false, false, false},
      {0x78, plat::PresMono, 7, 0, false, false, false, false},
      {0x77, plat::PresMono, 7, 0, false, false, true, true},
      {0x10, plat::PresMono, 7, 0, false, false, true, false},
      {0x1F, plat::PresMono, 7, 0, true, false, false, false},
      {0x0F, plat::PresMono, 7, 0, true, false, false, false},
      {0x07, plat::PresMono, 7, 0, false, false, false, false},
      {0x87, plat::PresMono, 7, 0, false, true, false, false},
      {0x00, plat::PresMono, 7, 0, false, false, false, true},
  };
  for (const auto& C : Cases) {
    plat::PresLook L = plat::MapPresAttr(C.Attr, C.Colours);
    SCOPED_TRACE(testing::Message()
                 << "attr 0x" << std::hex << int(C.Attr) << " colours " << std::dec << C.Colours);
    EXPECT_EQ(L.Fg, C.Fg);
    EXPECT_EQ(L.Bg, C.Bg);
    EXPECT_EQ(L.Bold, C.Bold);
    EXPECT_EQ(L.Blink, C.Blink);
    EXPECT_EQ(L.Reverse, C.Reverse);
    EXPECT_EQ(L.Blank, C.Blank);
    if (C.Colours == plat::PresMono) {
      EXPECT_EQ(L.Pair, 0);
    }
  }
}

TEST(PresenterColours, EachColourCombinationHasItsOwnPair) {
  for (int Colours : {plat::PresColour8, plat::PresColour16}) {
    std::map<int, std::pair<int, int>> Pairs;  // a pair number always means the same colours
    for (int Attr = 0; Attr < 128; ++Attr) {
      plat::PresLook L = plat::MapPresAttr(static_cast<uint8_t>(Attr), Colours);
      ASSERT_GE(L.Pair, 1);
      ASSERT_LE(L.Pair, Colours == plat::PresColour16 ? 128 : 64);
      auto [It, New] = Pairs.emplace(L.Pair, std::make_pair(L.Fg, L.Bg));
      EXPECT_EQ(It->second, std::make_pair(int(L.Fg), int(L.Bg))) << Attr;
      EXPECT_EQ(plat::MapPresAttr(static_cast<uint8_t>(Attr | 0x80), Colours).Pair, L.Pair);
    }
    EXPECT_EQ(Pairs.size(), Colours == plat::PresColour16 ? 128u : 64u);
  }
}

// ---------------------------------------------------------------------------------------

TEST(PresenterGlyphs, CodePage437SpotChecks) {
  struct Case {
    uint8_t Ch;
    uint32_t Uni;
    char Ascii;
  } Cases[] = {
      {0x00, 0x0020, ' '}, {0x01, 0x263A, 'o'}, {0x07, 0x2022, '.'}, {0x0A, 0x25D9, 'o'},
      {0x1B, 0x2190, '<'}, {0x1A, 0x2192, '>'}, {0x20, 0x0020, ' '}, {0x41, 0x0041, 'A'},
      {0x7E, 0x007E, '~'}, {0x7F, 0x2302, '.'}, {0x80, 0x00C7, 'C'}, {0x9B, 0x00A2, 'c'},
      {0xB3, 0x2502, '|'}, {0xBA, 0x2551, '|'}, {0xBB, 0x2557, '+'}, {0xBC, 0x255D, '+'},
      {0xC4, 0x2500, '-'}, {0xC8, 0x255A, '+'}, {0xC9, 0x2554, '+'}, {0xCD, 0x2550, '-'},
      {0xDB, 0x2588, '#'}, {0xE1, 0x00DF, 'B'}, {0xF0, 0x2261, '='}, {0xFE, 0x25A0, '#'},
      {0xFF, 0x00A0, ' '},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(plat::Cp437ToUnicode(C.Ch), C.Uni) << std::hex << int(C.Ch);
    EXPECT_EQ(plat::Cp437ToAscii(C.Ch), C.Ascii) << std::hex << int(C.Ch);
  }
}

TEST(PresenterGlyphs, NoByteBecomesAControlCharacter) {
  std::set<uint32_t> Seen;
  for (int b = 0; b < 256; ++b) {
    uint32_t U = plat::Cp437ToUnicode(static_cast<uint8_t>(b));
    EXPECT_FALSE(U < 0x20 || (U >= 0x7F && U <= 0x9F)) << "byte " << b;
    if (b != 0) {
      EXPECT_TRUE(Seen.insert(U).second) << "byte " << b << " repeats a glyph";
    }
    char A = plat::Cp437ToAscii(static_cast<uint8_t>(b));
    EXPECT_TRUE(A >= 0x20 && A <= 0x7E) << "byte " << b;
  }
  std::string Out;
  plat::AppendCp437Glyph(Out, 0xC9, true);
  plat::AppendCp437Glyph(Out, 0x82, true);
  plat::AppendCp437Glyph(Out, 'x', true);
  plat::AppendCp437Glyph(Out, 0x1B, false);
  EXPECT_EQ(Out, "\xE2\x95\x94\xC3\xA9x<");
}

// ---------------------------------------------------------------------------------------

class FinalRowsTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::ResetScreen(); }
  void TearDown() override { plat::ResetScreen(); }
};

TEST_F(FinalRowsTest, ABlankScreenPrintsNothingWhateverItsColours) {
  EXPECT_EQ(plat::MakeFinalRows(true), "");
  plat::SetTextBg(1);
  plat::ClrTextWin();
  plat::SetTextWin(1, 25, 80, 25);
  plat::WriteChar(0);
  EXPECT_EQ(plat::MakeFinalRows(false), "");
}

TEST_F(FinalRowsTest, RowsUpToTheLastTextTrimmedAsGlyphs) {
  const char* Msg =
      "\r\n\r\n      There Appears to be a Tickwell Start Up Problem\r\n"
      " drive A (or drive B).\r\n";
  plat::TtyWrite(Msg, std::string(Msg).size());
  EXPECT_EQ(plat::MakeFinalRows(true),
            "\n\n      There Appears to be a Tickwell Start Up Problem\n"
            " drive A (or drive B).\n");

  plat::SetTextWin(4, 10, 76, 10);
  plat::SetTextBg(1);
  plat::ClrTextWin();
  plat::WriteText("\xC9\xCD\xF0 \x1B");
  const std::string Head =
      "\n\n      There Appears to be a Tickwell Start Up Problem\n drive A (or drive B).\n"
      "\n\n\n\n\n";
  EXPECT_EQ(plat::MakeFinalRows(true),
            Head + "   \xE2\x95\x94\xE2\x95\x90\xE2\x89\xA1 \xE2\x86\x90\n");
  EXPECT_EQ(plat::MakeFinalRows(false), Head + "   +-= <\n");
}

// Line mode and a notice without a terminal: only the rows that show something, no
// control byte whatever the screen holds.
TEST_F(FinalRowsTest, TextLinesAreTheNonBlankRowsAsGlyphs) {
  EXPECT_EQ(plat::ScreenTextLines(true), "");
  plat::SetTextWin(4, 3, 76, 3);
  plat::WriteText("\xC9\xCD top");
  plat::SetTextWin(1, 6, 80, 6);
  plat::SetTextFg(1);
  plat::SetTextBg(1);
  plat::WriteText("hidden help line");  // its own background colour: nothing shows
  plat::SetTextWin(2, 9, 80, 9);
  plat::SetTextFg(7);
  plat::SetTextBg(0);
  plat::WriteText("\x1B[2J\x07 \x9B");
  EXPECT_EQ(plat::ScreenTextLines(true),
            "   \xE2\x95\x94\xE2\x95\x90 top\n \xE2\x86\x90[2J\xE2\x80\xA2 \xC2\xA2\n");
  const std::string Ascii = plat::ScreenTextLines(false);
  EXPECT_EQ(Ascii.substr(0, 10), "   +- top\n");
  for (char C : Ascii) EXPECT_TRUE(C == '\n' || (C >= 32 && C < 127)) << static_cast<int>(C);
  // With the gaps kept, as the rows left at the end.
  EXPECT_EQ(plat::ScreenTextLines(false, true).substr(0, 12), "\n\n   +- top\n");
}

// ---------------------------------------------------------------------------------------
// A terminal of any size: the part in use, where it stands, and the line when it cannot.

class ScreenFitTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::ResetScreen(); }
  void TearDown() override {
    plat::PresSetFakeTerm(0, 0);
    plat::ResetScreen();
  }
  // A window reaching past the cell: writing a window's last cell would scroll it.
  static void Put(int Col, int Row, uint8_t Ch) {
    plat::SetTextWin(Col, Row, plat::ScrCols, Row);
    plat::WriteChar(Ch);
  }
  // The framed screen's outline: the blue frame area, columns 3 to 77 and rows 4 to 20,
  // with the frame's corners at columns 4 and 76.
  static void DrawFrameArea() {
    plat::SetTextWin(3, 4, 77, 20);
    plat::SetTextBg(1);
    plat::ClrTextWin();
    plat::SetTextFg(15);
    Put(4, 4, 0xC9);
    Put(76, 20, 0xBC);
  }
};

TEST_F(ScreenFitTest, TheBoxHoldsEveryGlyphAndNoBlankOfAnyColour) {
  EXPECT_TRUE(plat::FindScrBoxInUse().Empty());
  DrawFrameArea();
  // A text in its own background colour shows nothing.
  plat::SetTextWin(1, 23, 80, 23);
  plat::SetTextFg(1);
  plat::WriteText("hidden");
  plat::ScrBox Box = plat::FindScrBoxInUse();
  EXPECT_EQ(Box.Left, 4);
  EXPECT_EQ(Box.Top, 4);
  EXPECT_EQ(Box.Cols(), 73);
  EXPECT_EQ(Box.Rows(), 17);
  EXPECT_EQ(plat::MakeTooSmallMsg(Box),
            "Please make this terminal at least 73 x 17 to see Tickwell.");
  // A line above the frame, as the check's start leaves one: the box takes it in.
  plat::SetTextWin(1, 1, 80, 1);
  plat::SetTextFg(7);
  plat::SetTextBg(0);
  plat::WriteText("Checking");
  Box = plat::FindScrBoxInUse();
  EXPECT_EQ(Box.Left, 1);
  EXPECT_EQ(Box.Top, 1);
  EXPECT_EQ(Box.Cols(), 76);
  EXPECT_EQ(Box.Rows(), 20);
}

// Where screen cell (1, 1) lands: centred as on a larger terminal, moved only as far as the
// box needs.
TEST(ScreenFit, PlacedCentredAndMovedOnlyToHoldTheBox) {
  const plat::ScrBox Frames{4, 4, 76, 20};
  const plat::ScrBox WithTopLine{1, 1, 76, 20};
  const plat::ScrBox Whole{1, 1, 80, 25};
  struct Case {
    plat::ScrBox Box;
    int Cols, Rows;
    bool Fits;
    int OffCol, OffRow;
  } Cases[] = {
      {Frames, 80, 25, true, 0, 0},       {Frames, 100, 31, true, 10, 3},
      {Frames, 80, 24, true, 0, 0},       {Frames, 76, 18, true, -2, -3},
      {Frames, 73, 18, true, -3, -3},     {Frames, 75, 17, true, -2, -3},
      {Frames, 73, 17, true, -3, -3},     {Frames, 72, 17, false, 0, 0},
      {Frames, 73, 16, false, 0, 0},      {WithTopLine, 80, 24, true, 0, 0},
      {WithTopLine, 80, 22, true, 0, 0},  {WithTopLine, 76, 20, true, 0, 0},
      {WithTopLine, 76, 18, false, 0, 0}, {Whole, 80, 25, true, 0, 0},
      {Whole, 80, 24, false, 0, 0},       {plat::ScrBox(), 10, 3, true, -35, -11},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Box.Left << "," << C.Box.Top << " " << C.Box.Cols() << "x"
                                    << C.Box.Rows() << " on " << C.Cols << "x" << C.Rows);
    int OffCol = 99, OffRow = 99;
    ASSERT_EQ(plat::PlaceScreen(C.Box, C.Cols, C.Rows, OffCol, OffRow), C.Fits);
    if (!C.Fits) continue;
    EXPECT_EQ(OffCol, C.OffCol);
    EXPECT_EQ(OffRow, C.OffRow);
  }
}

TEST_F(ScreenFitTest, AFakeTerminalHidesTheScreenOnlyWhileTheBoxDoesNotFit) {
  plat::PresSetFakeTerm(40, 10);
  EXPECT_TRUE(plat::PresScreenFits());  // a blank screen fits anywhere
  DrawFrameArea();
  EXPECT_FALSE(plat::PresScreenFits());
  EXPECT_TRUE(plat::PresHidesScreen());
  plat::PresSetFakeTerm(76, 18);
  EXPECT_TRUE(plat::PresScreenFits());
  EXPECT_FALSE(plat::PresHidesScreen());
  plat::PresSetFakeTerm(0, 0);
  EXPECT_FALSE(plat::PresHidesScreen());  // no terminal here: nothing to hide
}

// ---------------------------------------------------------------------------------------

TEST(Equipment, VideoFieldFromTheFakeOrColourWithoutATerminal) {
  for (int Field = 0; Field < 4; ++Field) {
    plat::EquipSetFake(Field);
    EXPECT_EQ(plat::GetEquipWord(), Field << 4);
  }
  plat::EquipSetFake(-1);
  EXPECT_EQ(plat::GetEquipWord(), 0x20);  // no terminal here: the colour adapter
}

}  // namespace
