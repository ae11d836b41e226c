// In-place helpers on NUL-terminated strings for the field editors and the installer.
// None knows the size of the array it writes: the caller guarantees the room.
#include "console/StrHelp.h"

#include <cstring>

int16_t StrCatChar(char* BufPtr, unsigned char Cmd) {
  size_t Len = std::strlen(BufPtr);
  BufPtr[Len] = static_cast<char>(Cmd);
  BufPtr[Len + 1] = '\0';
  return static_cast<int16_t>(Len + 1);
}

void StripLastChar(char* BufPtr) {
  StrpLeadSpcs(BufPtr);
  int16_t Len = StrpTrailSpcs(BufPtr);
  if (Len >= 1) BufPtr[Len - 1] = '\0';
}

int16_t StrPadCharRear(char* DestBufPtr, const char* SourceBufPtr, int16_t NumChrs) {
  size_t Len = std::strlen(SourceBufPtr);
  std::memmove(DestBufPtr, SourceBufPtr, Len + 1);  // the caller may pad a string in place
  while (Len < static_cast<size_t>(NumChrs > 0 ? NumChrs : 0)) DestBufPtr[Len++] = ' ';
  DestBufPtr[Len] = '\0';
  return static_cast<int16_t>(Len);
}

int16_t StrPadChar(char* DestBufPtr, const char* SourceBufPtr, int16_t NumChrs) {
  size_t Len = std::strlen(SourceBufPtr);
  size_t Want = NumChrs > 0 ? static_cast<size_t>(NumChrs) : 0;
  size_t Pad = Len < Want ? Want - Len : 0;
  std::memmove(DestBufPtr + Pad, SourceBufPtr, Len + 1);
  std::memset(DestBufPtr, ' ', Pad);
  return static_cast<int16_t>(Len + Pad);
}

// Leaves trailing blanks alone: the event editor relies on a typed space surviving the next
// keystroke, or words could never be separated.
int16_t StrpTrailSpcs(char* BufPtr) { return static_cast<int16_t>(std::strlen(BufPtr)); }

int16_t StrpLeadSpcs(char* BufPtr) {
  size_t Lead = std::strspn(BufPtr, " ");
  size_t Len = std::strlen(BufPtr + Lead);
  if (Lead > 0) std::memmove(BufPtr, BufPtr + Lead, Len + 1);
  return static_cast<int16_t>(Len);
}

int16_t StrpSpcs(char* BufPtr) {
  size_t Out = 0;
  for (size_t In = 0; BufPtr[In] != '\0'; ++In)
    if (BufPtr[In] != ' ') BufPtr[Out++] = BufPtr[In];
  BufPtr[Out] = '\0';
  return static_cast<int16_t>(Out);
}
