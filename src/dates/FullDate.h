// The long date text of the notice screen: weekday, two blanks, month, day, ", ", year.
#pragma once
#include <cstdint>

void MakeFullDate(char* OutputStr, const char* DateStr);
void GetAlphaMonth(int16_t MoVal, char* MoStr);
void GetAlphaDayOfWeek(int16_t DayVal, char* DayStr);
