// Finding files on DOS paths: one name, or the names of a folder that match a pattern.
#include "platform/dos/DosFind.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/dos/DosPaths.h"

namespace plat {

namespace {

void FillFfblk(const std::string& Name, const struct stat& St, ffblk& Out) {
  ffblk Found{};
  size_t Len = std::min(Name.size(), sizeof Found.ff_name - 1);
  std::memcpy(Found.ff_name, Name.data(), Len);
  Found.ff_name[Len] = '\0';
  if (S_ISDIR(St.st_mode)) {
    Found.ff_attrib = FA_DIREC;
  } else {
    Found.ff_attrib = FA_NORMAL;
    // DOS sizes are 32 bits. A larger host file reports the largest size that stays
    // positive, so no caller ever sees a negative size or record count.
    Found.ff_fsize = (St.st_size > INT32_MAX) ? INT32_MAX : static_cast<int32_t>(St.st_size);
  }
  Out = Found;
}

// ===================================================================== wildcards ===

// One part (name or extension) against its pattern, the way DOS pads names into fixed
// fields: "*" matches the rest, "?" any one character or the padding after the end.
bool MatchDosPart(const std::string& Pat, const std::string& Name) {
  size_t i = 0;
  for (; i < Pat.size(); ++i) {
    if (Pat[i] == '*') return true;
    if (Pat[i] == '?') continue;
    if (i >= Name.size() || UpChar(Pat[i]) != UpChar(Name[i])) return false;
  }
  return i >= Name.size();
}

void SplitExt(const std::string& Name, std::string& Base, std::string& Ext) {
  size_t Dot = Name.rfind('.');
  if (Dot == std::string::npos) {
    Base = Name;
    Ext.clear();
  } else {
    Base = Name.substr(0, Dot);
    Ext = Name.substr(Dot + 1);
  }
}

}  // namespace

bool MatchDosWild(const char* Pattern, const char* Name) {
  if (Pattern == nullptr || Name == nullptr) return false;
  std::string PBase, PExt, NBase, NExt;
  SplitExt(Pattern, PBase, PExt);
  SplitExt(Name, NBase, NExt);
  return MatchDosPart(PBase, NBase) && MatchDosPart(PExt, NExt);
}

int FindFirst(const char* DosPath, ffblk& Out, int Attrib) {
  if (DosPath == nullptr) return -1;
  std::string Folder, Name;
  SplitFolderName(DosPath, Folder, Name);
  if (Name.find_first_of("*?") != std::string::npos) {
    std::vector<std::string> Names = FindAll(DosPath);
    if (Names.empty()) return -1;
    std::string Host;
    if (!ResolvePath((Folder + Names.front()).c_str(), Host)) return -1;
    struct stat St {};
    if (stat(Host.c_str(), &St) != 0) return -1;
    FillFfblk(Names.front(), St, Out);
    return 0;
  }
  std::string Host;
  bool Absent = false;
  if (!ResolvePath(DosPath, Host, Absent) || Absent) return -1;
  struct stat St {};
  if (stat(Host.c_str(), &St) != 0) return -1;
  bool Wanted = S_ISREG(St.st_mode) || (S_ISDIR(St.st_mode) && (Attrib & FA_DIREC) != 0);
  if (!Wanted) return -1;
  size_t Slash = Host.find_last_of('/');
  FillFfblk(Slash == std::string::npos ? Host : Host.substr(Slash + 1), St, Out);
  return 0;
}

std::vector<std::string> FindAll(const char* DosPattern) {
  std::vector<std::string> Names;
  if (DosPattern == nullptr) return Names;
  std::string Folder, Pattern;
  SplitFolderName(DosPattern, Folder, Pattern);
  if (Pattern.empty()) return Names;
  std::string Host;
  if (!ResolvePath(Folder.c_str(), Host)) return Names;
  DIR* Dir = opendir(Host.c_str());
  if (Dir == nullptr) return Names;
  while (dirent* Ent = readdir(Dir)) {
    // Dot files are the host's hidden files; DOS lists no hidden file to a normal search.
    if (Ent->d_name[0] == '.') continue;
    if (!MatchDosWild(Pattern.c_str(), Ent->d_name)) continue;
    struct stat St {};
    if (stat(JoinPath(Host, Ent->d_name).c_str(), &St) != 0 || !S_ISREG(St.st_mode)) continue;
    Names.emplace_back(Ent->d_name);
  }
  closedir(Dir);
  std::sort(Names.begin(), Names.end());
  return Names;
}

}  // namespace plat
