#include "cli/BootBlock.h"

#include <vector>

namespace cli {

namespace {

char Upper(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C; }

// The line's text without its line break (LF, or CR LF) compared without regard to case.
bool LineIs(const std::string& Line, const std::string& Text) {
  size_t Len = Line.size();
  if (Len > 0 && Line[Len - 1] == '\n') --Len;
  if (Len > 0 && Line[Len - 1] == '\r') --Len;
  if (Len != Text.size()) return false;
  for (size_t I = 0; I < Len; ++I)
    if (Upper(Line[I]) != Upper(Text[I])) return false;
  return true;
}

}  // namespace

std::string DropCheckBlock(const std::string& Boot, const std::string& CheckLine, int& Dropped) {
  Dropped = 0;
  const size_t TextEnd = Boot.find('\x1A') == std::string::npos ? Boot.size() : Boot.find('\x1A');
  std::vector<std::string> Lines;
  for (size_t Pos = 0; Pos < TextEnd;) {
    size_t End = Boot.find('\n', Pos);
    End = (End == std::string::npos || End >= TextEnd) ? TextEnd : End + 1;
    Lines.push_back(Boot.substr(Pos, End - Pos));
    Pos = End;
  }
  std::vector<bool> Keep(Lines.size(), true);
  for (size_t I = 0; I < Lines.size(); ++I) {
    if (!LineIs(Lines[I], CheckLine)) continue;
    ++Dropped;
    Keep[I] = false;
    if (I > 0 && Keep[I - 1] && LineIs(Lines[I - 1], "echo off")) Keep[I - 1] = false;
    if (I + 1 < Lines.size() && LineIs(Lines[I + 1], "echo on")) {
      Keep[I + 1] = false;
      ++I;
    }
  }
  std::string Out;
  for (size_t I = 0; I < Lines.size(); ++I)
    if (Keep[I]) Out += Lines[I];
  // A former last line without a line break came after the block: the installer put the
  // block before it, so it stays the last line, still without one.
  return Out + Boot.substr(TextEnd);
}

}  // namespace cli
