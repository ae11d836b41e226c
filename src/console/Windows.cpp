// The framed screen: adapter check, colour table, the four text windows and the
// double-line frame around them.
#include "console/Windows.h"

#include <cstring>

#include "platform/term/Equip.h"
#include "platform/term/Screen.h"

// ---------------------------------------------------------------------------------------
// Colour table and window table
// ---------------------------------------------------------------------------------------

// Black is never assigned: it is 0 for both the colour and the monochrome table.
int Black = 0, Blue = 0, LightGrey = 0, DarkGrey = 0, Yellow = 0, White = 0;

int WinX1[3] = {0, 0, 0};
int WinY1[3] = {0, 0, 0};
int WinX2[3] = {0, 0, 0};
int WinY2[3] = {0, 0, 0};

// Code page 437 double-line frame.
unsigned char UpLftCorn = 0xC9;
unsigned char UpRtCorn = 0xBB;
unsigned char VertL = 0xBA;
unsigned char BotLftCorn = 0xC8;
unsigned char BotRtCorn = 0xBC;
unsigned char HorizL = 0xCD;

void ResetWindowGlobals() {
  Black = Blue = LightGrey = DarkGrey = Yellow = White = 0;
  for (int i = 0; i < 3; ++i) WinX1[i] = WinY1[i] = WinX2[i] = WinY2[i] = 0;
  UpLftCorn = 0xC9;
  UpRtCorn = 0xBB;
  VertL = 0xBA;
  BotLftCorn = 0xC8;
  BotRtCorn = 0xBC;
  HorizL = 0xCD;
}

// ---------------------------------------------------------------------------------------
// Adapter check
// ---------------------------------------------------------------------------------------

// Bits 5-4 of the equipment word give the initial video mode: 10 is an 80 x 25 colour
// adapter and gets the colour table. 00 and 01 get the monochrome table, and so does 11,
// the 80 x 25 monochrome display (also what a terminal without colours reports): its
// blues and dark greys would be unreadable.
void EquipCk() {
  const int ColorMask = 0x20;
  const int ColMask = 0x10;
  const int Equip_Ck = plat::GetEquipWord();
  const int Result2 = Equip_Ck & ColorMask;
  const int Result1 = Equip_Ck & ColMask;

  if (Result2 == 0x20 && Result1 == 0) {
    plat::SetTextMode(3);
    Blue = 1;
    LightGrey = 7;
    DarkGrey = 8;
    Yellow = 14;
  } else {
    plat::SetTextMode(2);
    Blue = 0;
    LightGrey = 15;
    DarkGrey = 15;
    Yellow = 15;
  }
  White = 15;
}

// ---------------------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------------------

void InitWinDim() {
  const int XLeftPos = 5;
  const int XRtPos = 75;
  const int YColData = 10;
  const int YColMsg = 4;

  for (int i = 0; i < 3; ++i) {
    WinX1[i] = XLeftPos;
    WinX2[i] = XRtPos;
  }
  WinY1[0] = 5;
  WinY2[0] = 5;
  WinY1[1] = WinY2[0] + 1;
  WinY2[1] = WinY1[1] + YColData - 1;
  WinY1[2] = WinY2[1] + 1;
  WinY2[2] = WinY1[2] + YColMsg - 1;
}

// Colours go first: before InitWinDim the window request is refused, and output must
// still come out in the window's colours wherever the current window is.
void OpenWin(int OpenWinNum) {
  switch (OpenWinNum) {
    case 0:
      plat::SetTextBg(Blue);
      plat::SetTextFg(White);
      plat::SetTextWin(WinX1[0], WinY1[0], WinX2[0], WinY2[0]);
      break;
    case 1:
      plat::SetTextBg(Blue);
      plat::SetTextFg(LightGrey);
      plat::SetHighVideo();
      plat::SetTextWin(WinX1[1], WinY1[1], WinX2[1], WinY2[1]);
      break;
    case 2:
      plat::SetTextBg(LightGrey);
      plat::SetTextFg(Black);
      plat::SetTextWin(WinX1[2], WinY1[2], WinX2[2], WinY2[2]);
      break;
    case 3:
      plat::SetTextBg(Blue);
      plat::SetTextFg(White);
      plat::SetHighVideo();
      plat::SetTextWin(WinX1[0] - 2, WinY1[0] - 1, WinX2[2] + 2, WinY2[2] + 1);
      break;
    default:
      break;
  }
}

// Column 75 of the frame area is never written, so the bottom-right corner cannot make
// the window scroll.
void DrawBorder() {
  OpenWin(3);
  plat::ClrTextWin();

  plat::MoveCursor(2, 1);
  plat::WriteChar(UpLftCorn);
  for (int Col = 3; Col <= 73; ++Col) {
    plat::MoveCursor(Col, 1);
    plat::WriteChar(HorizL);
    plat::MoveCursor(Col, 17);
    plat::WriteChar(HorizL);
  }
  for (int Row = 2; Row <= 16; ++Row) {
    plat::MoveCursor(2, Row);
    plat::WriteChar(VertL);
    plat::MoveCursor(74, Row);
    plat::WriteChar(VertL);
  }
  plat::MoveCursor(74, 1);
  plat::WriteChar(UpRtCorn);
  plat::MoveCursor(2, 17);
  plat::WriteChar(BotLftCorn);
  plat::MoveCursor(74, 17);
  plat::WriteChar(BotRtCorn);
}

// ---------------------------------------------------------------------------------------
// Colour pairs, centring, the end of the program
// ---------------------------------------------------------------------------------------

void BlkLtGrey() {
  plat::SetTextBg(LightGrey);
  plat::SetTextFg(Black);
}

void YellowBlue() {
  plat::SetTextBg(Blue);
  plat::SetTextFg(Yellow);
}

// Both halves are truncated toward zero, so a text wider than the span gives a negative
// start.
int CenterMsg(const char* MsgPtr, int XMLftCol, int XMRtCol) {
  const int Len = static_cast<int>(static_cast<float>(std::strlen(MsgPtr)) / 2.0f);
  const int MWidth = static_cast<int>(static_cast<float>(XMRtCol - XMLftCol) / 2.0f);
  const int StartPos = MWidth - Len;
  return StartPos;
}

void RestoreNormVideo() {
  plat::SetNormAttr();
  plat::SetTextMode(plat::GetTextMode());
  plat::SetTextBg(Black);
  plat::SetTextFg(White);
  plat::ClrTextWin();
}
