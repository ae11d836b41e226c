// Fixed texts of the framed screen: the title bar, the field labels of the data window,
// the function-key menu line with its two help lines, and the prompt between notices.
#include "editor/EdScreens.h"

#include "console/Keys.h"
#include "console/Windows.h"
#include "editor/EdLoop.h"
#include "platform/term/Screen.h"

// ---------------------------------------------------------------------------------------
// Text tables
// ---------------------------------------------------------------------------------------

const char TMsg[20] = "Tickwell Note";

// Even entries are key names, odd entries their labels; they run on one row with only
// their own blanks between them.
const char BegMsg[10][15] = {
    " F1", " Add  ", "F2", " Modify  ", "F3", " Delete  ", "F4", " Search  ", "F5", " Quit  ",
};

const char AddMsg[10][35] = {
    " F1", " Date  ",
    "F2",  " Event  ",
    "F3",  " # Days Prior Warning  ",
    "F4",  " Done - Save Reminder",
    "",    "",
};

const char NoteMsg[3][35] = {
    " Reminder Date (MO/DA/YR)-",
    " Event To Be Reminded About-",
    " Number of Days Of Advance Notice-",
};

const char KeyFuncMsg1[65] = " ENTER key accepts your data  BACKSPACE key backspaces";
const char KeyFuncMsg2[60] = " ESC key cancels function ";

static const char AnykeyMsg[] = "Press any key to check for additional reminder messages ...";

// ---------------------------------------------------------------------------------------
// Title and labels
// ---------------------------------------------------------------------------------------

void DrawTitleWin() {
  const unsigned char Sym = 240;  // three horizontal bars in code page 437
  OpenWin(0);
  plat::ClrTextWin();
  const int LeftPos = CenterMsg(TMsg, 1, WinX2[0] - WinX1[0] + 1);
  plat::MoveCursor(LeftPos - 1, 1);
  plat::PrintText("%c %s %c", Sym, TMsg, Sym);
}

void DrawAddBasicWin() {
  OpenWin(1);
  plat::ClrTextWin();
  int RowCntr = 1;
  for (int Cnt = 0; Cnt < 3; ++Cnt, RowCntr += 3) {
    plat::MoveCursor(1, RowCntr);
    plat::WriteText(NoteMsg[Cnt]);
  }
}

// ---------------------------------------------------------------------------------------
// Menu line and help lines of the message window
// ---------------------------------------------------------------------------------------

// RemFunc 0 is the main menu, 1 the entry menu; OnOff 0 greys every entry. On the main
// menu, Modify and Delete stay greyed until a search has put a record on screen.
void DrawAddNotMsgWin(int RemFunc, int OnOff) {
  int FlipFlop = 0;
  int TurnOn = 1;

  OpenWin(2);
  plat::ClrTextWin();
  plat::MoveCursor(1, 1);
  for (int Cnt = 0; Cnt <= 9; ++Cnt) {
    if (Cnt >= 2 && Cnt <= 5 && SrchFlag == 0 && RemFunc == 0) TurnOn = 0;
    const bool Grey = TurnOn == 0 || OnOff == 0;
    if (FlipFlop == 0) {
      plat::SetTextFg(Grey ? DarkGrey : Blue);
      FlipFlop = 1;
    } else {
      plat::SetTextFg(Grey ? DarkGrey : Black);
      FlipFlop = 0;
    }
    TurnOn = 1;
    plat::WriteText(RemFunc == 0 ? BegMsg[Cnt] : AddMsg[Cnt]);
  }
}

// A hidden line is written in the window's own background colour, so rows 1 and 2 are
// never touched.
void DrawRetBkSpcEscMsg(int EnterOnOff, int EscOnOff) {
  OpenWin(2);
  plat::SetTextFg(EnterOnOff == 1 ? Black : LightGrey);
  plat::MoveCursor(1, 3);
  plat::WriteText(KeyFuncMsg1);
  plat::SetTextFg(EscOnOff == 1 ? Black : LightGrey);
  plat::MoveCursor(1, 4);
  plat::WriteText(KeyFuncMsg2);
}

// ---------------------------------------------------------------------------------------
// The prompt between two notices
// ---------------------------------------------------------------------------------------

void DrawAnykeyPrompt() {
  OpenWin(2);
  plat::ClrTextWin();
  plat::MoveCursor(1, 2);
  plat::SetTextFg(Black);
  plat::WriteText(AnykeyMsg);
}

void DrawAnykeyInMsgWin() {
  DrawAnykeyPrompt();
  // The scan code of an extended key must not answer the next prompt.
  if (AnyKey() == 0) PlainKey();
}
