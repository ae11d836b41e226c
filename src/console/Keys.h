// Key reading with a click, function-key menus, input filters, tones. Shared by TAVOK and
// TAVSETUP.
#pragma once

unsigned char AnyKey();
int FuncKeyRdr(int NumFuncKeysEnabled);
int ComKeyFilter(unsigned char Cmd);
int NumericFilter(unsigned char Cmd);
int YesNo();
void Beep();
void Click();
void SOUND(int Freq, int Time);
void Wait(float NumSeconds);
unsigned char PlainKey();  // a plain read: no click, nothing discarded
