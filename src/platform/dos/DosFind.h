// Finding files on DOS paths: the find-first of one name, and the names of a folder that
// match a DOS wildcard pattern.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

constexpr int FA_NORMAL = 0x00;
constexpr int FA_DIREC = 0x10;

struct ffblk {
  char ff_name[13] = {};
  uint8_t ff_attrib = 0;
  int32_t ff_fsize = 0;  // signed 32 bits, as DOS reports it
};

// Find-first of one path: 0 and Out filled when a normal file (or, with FA_DIREC, a
// directory) of that name exists, -1 otherwise.
int FindFirst(const char* DosPath, ffblk& Out, int Attrib);
// The names (as stored) of the files in a DOS folder that match a DOS wildcard pattern such
// as "TAVO*.EXE"; for the command interpreter's copy.
std::vector<std::string> FindAll(const char* DosPattern);
// A file name against a DOS wildcard pattern, without regard to case: name and extension
// are matched apart, "*" takes the rest of its part, "?" one character or none at the end;
// a pattern without "." matches only names without an extension.
bool MatchDosWild(const char* Pattern, const char* Name);

}  // namespace plat
