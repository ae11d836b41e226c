// Internal to the platform: printf-style formatting into a string, for the two formatted
// writers (window output and standard output).
#pragma once
#include <cstdarg>
#include <string>

namespace plat {

// The text Fmt and Args make; false when the format cannot be used.
bool FormatText(std::string& Out, const char* Fmt, va_list Args);

}  // namespace plat
