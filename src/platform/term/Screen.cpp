// The virtual text screen: 80 x 25 cells, one cursor, a current window and attribute.
// Window output follows the console library's rules, standard output the BIOS teletype's;
// both share the one cursor, kept in screen cells so a teletype write after window output
// continues where the window left it.
#include "platform/term/Screen.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/pc/Format.h"

namespace plat {

namespace {

struct ScrState {
  ScrCell Cells[ScrRows][ScrCols];
  int WinL = 1, WinT = 1, WinR = ScrCols, WinB = ScrRows;
  int CurCol = 1, CurRow = 1;  // screen cells, 1-based
  uint8_t CurAttr = 0x07;
  uint8_t NormAttr = 0x07;
  int Shape = CurNormal;
  int Mode = 3;
  uint32_t Gen = 1;
  int Bells = 0;
};

ScrState S;

void Touch() { ++S.Gen; }

void BlankRow(int Row, int From, int To, uint8_t Attr) {
  for (int c = From; c <= To; ++c) S.Cells[Row - 1][c - 1] = ScrCell{' ', Attr};
}

// Moves rows Top+1..Bottom of columns Left..Right up by one and blanks the bottom row.
void ScrollUp(int Left, int Top, int Right, int Bottom, uint8_t FillAttr) {
  for (int r = Top; r < Bottom; ++r)
    for (int c = Left; c <= Right; ++c) S.Cells[r - 1][c - 1] = S.Cells[r][c - 1];
  BlankRow(Bottom, Left, Right, FillAttr);
}

// ----------------------------------------------------------------------------------------
// Teletype
// ----------------------------------------------------------------------------------------

void TtyLineFeed() {
  if (S.CurRow < ScrRows) {
    ++S.CurRow;
    return;
  }
  // The BIOS fills the new line with the attribute found at the cursor.
  ScrollUp(1, 1, ScrCols, ScrRows, S.Cells[S.CurRow - 1][S.CurCol - 1].Attr);
}

void TtyPut(uint8_t B) {
  switch (B) {
    case 7:
      ++S.Bells;
      return;
    case 8:
      if (S.CurCol > 1) --S.CurCol;
      return;
    case 10:
      TtyLineFeed();
      return;
    case 13:
      S.CurCol = 1;
      return;
    default:
      break;
  }
  S.Cells[S.CurRow - 1][S.CurCol - 1].Ch = B;
  if (++S.CurCol > ScrCols) {
    S.CurCol = 1;
    TtyLineFeed();
  }
}

}  // namespace

// ----------------------------------------------------------------------------------------
// Window and attribute
// ----------------------------------------------------------------------------------------

void SetTextWin(int Left, int Top, int Right, int Bottom) {
  if (Left < 1 || Left > Right || Right > ScrCols) return;
  if (Top < 1 || Top > Bottom || Bottom > ScrRows) return;
  S.WinL = Left;
  S.WinT = Top;
  S.WinR = Right;
  S.WinB = Bottom;
  S.CurCol = Left;
  S.CurRow = Top;
  Touch();
}

void SetTextFg(int Colour) {
  S.CurAttr = static_cast<uint8_t>((S.CurAttr & 0x70) | (Colour & 0x8F));
}

void SetTextBg(int Colour) {
  S.CurAttr = static_cast<uint8_t>((S.CurAttr & 0x8F) | ((Colour & 0x07) << 4));
}

void SetHighVideo() { S.CurAttr = static_cast<uint8_t>(S.CurAttr | 0x08); }

void SetNormAttr() { S.CurAttr = S.NormAttr; }

void ClrTextWin() {
  for (int r = S.WinT; r <= S.WinB; ++r) BlankRow(r, S.WinL, S.WinR, S.CurAttr);
  S.CurCol = S.WinL;
  S.CurRow = S.WinT;
  Touch();
}

void MoveCursor(int X, int Y) {
  if (X < 1 || Y < 1 || X > S.WinR - S.WinL + 1 || Y > S.WinB - S.WinT + 1) return;
  S.CurCol = S.WinL + X - 1;
  S.CurRow = S.WinT + Y - 1;
  Touch();
}

int CursorX() { return S.CurCol - S.WinL + 1; }
int CursorY() { return S.CurRow - S.WinT + 1; }

// ----------------------------------------------------------------------------------------
// Window output
// ----------------------------------------------------------------------------------------

void WriteChar(uint8_t Ch) {
  S.Cells[S.CurRow - 1][S.CurCol - 1] = ScrCell{Ch, S.CurAttr};
  if (++S.CurCol > S.WinR) {
    S.CurCol = S.WinL;
    if (++S.CurRow > S.WinB) {
      ScrollUp(S.WinL, S.WinT, S.WinR, S.WinB, S.CurAttr);
      S.CurRow = S.WinB;
    }
  }
  Touch();
}

void WriteText(const char* Text) {
  if (!Text) return;
  for (const char* p = Text; *p; ++p) WriteChar(static_cast<uint8_t>(*p));
}

int PrintText(const char* Fmt, ...) {
  std::string Text;
  va_list Args;
  va_start(Args, Fmt);
  bool Done = FormatText(Text, Fmt, Args);
  va_end(Args);
  if (!Done) return -1;
  for (char Ch : Text) WriteChar(static_cast<uint8_t>(Ch));
  return static_cast<int>(Text.size());
}

// ----------------------------------------------------------------------------------------
// Cursor shape and text mode
// ----------------------------------------------------------------------------------------

void SetCursorShape(int Shape) {
  if (Shape != CurHidden && Shape != CurSolid && Shape != CurNormal) return;
  S.Shape = Shape;
  Touch();
}

int GetCursorShape() { return S.Shape; }

void SetTextMode(int Mode) {
  if (Mode != 2 && Mode != 3) return;
  if (Mode != S.Mode) {
    // A real mode switch: the BIOS blanks the screen and homes the cursor.
    S.Mode = Mode;
    for (int r = 1; r <= ScrRows; ++r) BlankRow(r, 1, ScrCols, 0x07);
    S.CurCol = 1;
    S.CurRow = 1;
    S.Shape = CurNormal;
  }
  // The cursor stays where it is, so text written next follows what the screen shows.
  S.WinL = 1;
  S.WinT = 1;
  S.WinR = ScrCols;
  S.WinB = ScrRows;
  S.CurAttr = S.NormAttr;
  Touch();
}

int GetTextMode() { return S.Mode; }

// ----------------------------------------------------------------------------------------
// Teletype entry
// ----------------------------------------------------------------------------------------

void TtyWrite(const char* Bytes, size_t Len) {
  if (!Bytes || Len == 0) return;
  for (size_t i = 0; i < Len; ++i) TtyPut(static_cast<uint8_t>(Bytes[i]));
  Touch();
}

// ----------------------------------------------------------------------------------------
// Read-back and reset
// ----------------------------------------------------------------------------------------

const ScrCell& GetScrCell(int Col, int Row) {
  static const ScrCell Outside{};
  if (Col < 1 || Col > ScrCols || Row < 1 || Row > ScrRows) return Outside;
  return S.Cells[Row - 1][Col - 1];
}

std::string GetScrRowText(int Row) {
  std::string Text;
  if (Row < 1 || Row > ScrRows) return Text;
  Text.reserve(ScrCols);
  for (int c = 0; c < ScrCols; ++c) Text += static_cast<char>(S.Cells[Row - 1][c].Ch);
  return Text;
}

int GetCurAttr() { return S.CurAttr; }
int GetNormAttr() { return S.NormAttr; }

void GetTextWin(int& Left, int& Top, int& Right, int& Bottom) {
  Left = S.WinL;
  Top = S.WinT;
  Right = S.WinR;
  Bottom = S.WinB;
}

void GetScrCursor(int& Col, int& Row) {
  Col = S.CurCol;
  Row = S.CurRow;
}

bool ScrIsBlank() {
  for (const auto& Row : S.Cells)
    for (const ScrCell& C : Row)
      if (C.Ch != ' ' && C.Ch != 0) return false;
  return true;
}

uint32_t GetScrGeneration() { return S.Gen; }

int TakeBellCount() {
  int N = S.Bells;
  S.Bells = 0;
  return N;
}

void ResetScreen() {
  uint32_t Gen = S.Gen;
  S = ScrState{};
  // Keep counting up so a presenter that compares generations still sees the change.
  S.Gen = Gen + 1;
}

}  // namespace plat
