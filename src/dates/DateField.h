// How the date code reads a number from a piece of text, shared by the date strings and
// the long date text.
#pragma once
#include <cstdint>

// The text read like atoi: leading blanks, an optional sign, then digits up to the first
// other character; no digits reads 0.
int32_t ReadNumText(const char* Text);
// The two characters of DateStr at Pos and Pos + 1, leading zeros removed, read as above.
// Characters at or after the terminator are absent, so a short date reads its later
// fields as 0 and nothing past its end is touched.
int16_t ReadDateField(const char* DateStr, int Pos);
