// Drawing the virtual screen through ncursesw: cell by cell in the terminal's colours, or
// the one line asking for a larger terminal.
#include "platform/term/PresDraw.h"

#include <curses.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "platform/pc/Cp437.h"
#include "platform/term/PresLook.h"
#include "platform/term/Screen.h"
#include "platform/term/ScreenFit.h"
#include "platform/term/ScreenText.h"

namespace plat {

static_assert(COLOR_BLACK == 0 && COLOR_RED == 1 && COLOR_GREEN == 2 && COLOR_YELLOW == 3 &&
                  COLOR_BLUE == 4 && COLOR_MAGENTA == 5 && COLOR_CYAN == 6 && COLOR_WHITE == 7,
              "PresLook colours are the terminal's colour numbers");

namespace {

bool PairReady[129];

short PairFor(const PresLook& L) {
  if (L.Pair <= 0 || L.Pair >= COLOR_PAIRS || L.Pair > 128) return 0;
  if (!PairReady[L.Pair]) {
    init_pair(L.Pair, L.Fg, L.Bg);
    PairReady[L.Pair] = true;
  }
  return L.Pair;
}

void DrawCell(int Row, int Col, const ScrCell& Cell, int Colours, bool Utf8) {
  PresLook L = MapPresAttr(Cell.Attr, Colours);
  attr_t A = A_NORMAL;
  if (L.Bold) A |= A_BOLD;
  if (L.Blink) A |= A_BLINK;
  if (L.Reverse) A |= A_REVERSE;
  const auto Pair = static_cast<short>(Colours == PresMono ? 0 : PairFor(L));
  uint8_t Ch = ShownChar(Cell);
  if (Utf8) {
    wchar_t W[2] = {static_cast<wchar_t>(Cp437ToUnicode(Ch)), 0};
    if (wcwidth(W[0]) != 1) W[0] = static_cast<unsigned char>(Cp437ToAscii(Ch));
    cchar_t CC;
    setcchar(&CC, W, A, Pair, nullptr);
    mvadd_wch(Row, Col, &CC);
  } else {
    chtype C = static_cast<unsigned char>(Cp437ToAscii(Ch));
    mvaddch(Row, Col, C | A | static_cast<chtype>(COLOR_PAIR(Pair)));
  }
}

// On a terminal narrower than the line, it goes on at the next row, broken at a blank.
void DrawTooSmallMsg(const std::string& Msg) {
  const size_t Width = static_cast<size_t>(std::max(COLS, 1));
  size_t At = 0;
  for (int Row = 0; At < Msg.size() && Row < LINES; ++Row) {
    size_t Len = Msg.size() - At;
    if (Len > Width) {
      const size_t Blank = Msg.rfind(' ', At + Width);
      Len = Blank != std::string::npos && Blank > At ? Blank - At : Width;
    }
    mvaddnstr(Row, 0, Msg.c_str() + At, static_cast<int>(Len));
    At += Len;
    while (At < Msg.size() && Msg[At] == ' ') ++At;
  }
}

bool CursorInView(const PresPlace& At, int Col, int Row) {
  return Row - 1 + At.OffRow >= 0 && Row - 1 + At.OffRow < LINES && Col - 1 + At.OffCol >= 0 &&
         Col - 1 + At.OffCol < COLS;
}

}  // namespace

void ForgetColourPairs() { std::fill(std::begin(PairReady), std::end(PairReady), false); }

void DrawScrOnTerm(int TermColours, bool Utf8, PresPlace& At) {
  const ScrBox Box = FindScrBoxInUse();
  At.TooSmall = !PlaceScreen(Box, COLS, LINES, At.OffCol, At.OffRow);
  erase();
  if (At.TooSmall) {
    // Drawn cut off, the frames would be a puzzle. Keys wait until it shows again.
    DrawTooSmallMsg(MakeTooSmallMsg(Box));
    return;
  }
  // A black and white mode shows no colours even on a colour terminal.
  const int Colours = GetTextMode() == 2 ? static_cast<int>(PresMono) : TermColours;
  for (int r = 0; r < ScrRows; ++r) {
    if (r + At.OffRow < 0 || r + At.OffRow >= LINES) continue;
    for (int c = 0; c < ScrCols; ++c)
      if (c + At.OffCol >= 0 && c + At.OffCol < COLS)
        DrawCell(r + At.OffRow, c + At.OffCol, GetScrCell(c + 1, r + 1), Colours, Utf8);
  }
}

void PlaceTermCursor(const PresPlace& At, bool HasBlockShape) {
  int Col = 1, Row = 1;
  GetScrCursor(Col, Row);
  const int Shape = GetCursorShape();
  if (Shape == CurHidden || At.TooSmall || !CursorInView(At, Col, Row)) {
    curs_set(0);
    return;
  }
  move(Row - 1 + At.OffRow, Col - 1 + At.OffCol);
  // Some terminals' "very visible" cursor does not undo a hidden one: show it first.
  curs_set(1);
  // Without a shape of its own in the description, the terminal's "very visible" cursor
  // is the nearest thing to the block.
  if (Shape == CurSolid && !HasBlockShape) curs_set(2);
}

}  // namespace plat
