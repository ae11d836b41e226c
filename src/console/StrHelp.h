// In-place helpers on NUL-terminated strings; the caller guarantees the room.
#pragma once
#include <cstdint>

int16_t StrCatChar(char* BufPtr, unsigned char Cmd);
void StripLastChar(char* BufPtr);
int16_t StrPadCharRear(char* DestBufPtr, const char* SourceBufPtr, int16_t NumChrs);
int16_t StrPadChar(char* DestBufPtr, const char* SourceBufPtr, int16_t NumChrs);
int16_t StrpTrailSpcs(char* BufPtr);
int16_t StrpLeadSpcs(char* BufPtr);
int16_t StrpSpcs(char* BufPtr);
