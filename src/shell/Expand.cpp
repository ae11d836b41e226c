// %...% in a batch line, as COMMAND.COM replaces them before it reads the line: %% is one
// %, %0 to %9 the batch file's arguments (as SHIFT left them), %NAME% the variable (empty
// when not set), and a % without its closing one is dropped.
#include "shell/CmdState.h"

namespace shell {

namespace {

// No line grows past this, however its variables add up; DOS itself took 127 bytes.
constexpr size_t MaxExpanded = 8192;

}  // namespace

std::string ExpandLine(const std::string& Line, const BatchFile* Batch) {
  if (Line.find('%') == std::string::npos)
    return Line.size() > MaxExpanded ? Line.substr(0, MaxExpanded) : Line;
  std::string Out;
  size_t i = 0;
  while (i < Line.size() && Out.size() < MaxExpanded) {
    char Ch = Line[i];
    if (Ch != '%') {
      Out += Ch;
      ++i;
      continue;
    }
    if (i + 1 < Line.size() && Line[i + 1] == '%') {
      Out += '%';
      i += 2;
      continue;
    }
    if (i + 1 < Line.size() && Line[i + 1] >= '0' && Line[i + 1] <= '9') {
      size_t Arg = static_cast<size_t>(Line[i + 1] - '0');
      if (Batch && Arg < Batch->Args.size()) Out += Batch->Args[Arg];
      i += 2;
      continue;
    }
    size_t Close = Line.find('%', i + 1);
    if (Close == std::string::npos) {
      ++i;  // a lone %: dropped, the rest of the line stays
      continue;
    }
    Out += GetVar(UpperText(Line.substr(i + 1, Close - i - 1)));
    i = Close + 1;
  }
  if (Out.size() > MaxExpanded) Out.resize(MaxExpanded);
  return Out;
}

}  // namespace shell
