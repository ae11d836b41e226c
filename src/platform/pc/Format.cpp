#include "platform/pc/Format.h"

#include <cstdio>

namespace plat {

bool FormatText(std::string& Out, const char* Fmt, va_list Args) {
  va_list Again;
  va_copy(Again, Args);
  char Small[512];
  int Len = std::vsnprintf(Small, sizeof Small, Fmt, Args);
  if (Len < 0) {
    va_end(Again);
    return false;
  }
  if (static_cast<size_t>(Len) < sizeof Small) {
    Out.assign(Small, static_cast<size_t>(Len));
  } else {
    Out.resize(static_cast<size_t>(Len) + 1);
    std::vsnprintf(Out.data(), Out.size(), Fmt, Again);
    Out.resize(static_cast<size_t>(Len));
  }
  va_end(Again);
  return true;
}

}  // namespace plat
