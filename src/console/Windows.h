// The framed screen: four text windows, the colour table, the double-line frame.
#pragma once
#include <cstdint>

// Colour table, filled by EquipCk.
extern int Black, Blue, LightGrey, DarkGrey, Yellow, White;

// Window table of windows 0 to 2 (screen coordinates, inclusive); zero until InitWinDim.
extern int WinX1[3], WinY1[3], WinX2[3], WinY2[3];

// Box characters, code page 437.
extern unsigned char UpLftCorn, UpRtCorn, VertL, BotLftCorn, BotRtCorn, HorizL;

void EquipCk();
void InitWinDim();
void OpenWin(int OpenWinNum);
void DrawBorder();
void BlkLtGrey();
void YellowBlue();
int CenterMsg(const char* MsgPtr, int XMLftCol, int XMRtCol);
void RestoreNormVideo();

void ResetWindowGlobals();  // test seam: start state
