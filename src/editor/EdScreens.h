// Fixed texts of the framed screen: title, field labels, menu line, help lines, the prompt
// between notices.
#pragma once

extern const char TMsg[20];
extern const char BegMsg[10][15];
extern const char AddMsg[10][35];
extern const char NoteMsg[3][35];
extern const char KeyFuncMsg1[65];
extern const char KeyFuncMsg2[60];

void DrawTitleWin();
void DrawAddBasicWin();
void DrawAddNotMsgWin(int RemFunc, int OnOff);
void DrawRetBkSpcEscMsg(int EnterOnOff, int EscOnOff);
void DrawAnykeyPrompt();    // the prompt between notices, drawn
void DrawAnykeyInMsgWin();  // drawn, then a key awaited
