// Taking the check back out of the boot file: the installer put the three lines
// "echo off", the check line and "echo on" into C:\AUTOEXEC.BAT; uninstalling takes out
// exactly those, and every other byte stays as it was.
#pragma once
#include <string>

namespace cli {

// Boot without each line that equals CheckLine (without regard to case, as the installer
// compares it), and without the "echo off" just before and the "echo on" just after such a
// line. Lines keep their own line breaks; nothing from a Ctrl-Z on is looked at or
// changed. Dropped is the number of check lines taken out.
std::string DropCheckBlock(const std::string& Boot, const std::string& CheckLine, int& Dropped);

}  // namespace cli
