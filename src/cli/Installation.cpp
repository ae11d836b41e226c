#include "cli/Installation.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/dos/DosFs.h"
#include "platform/dos/DosPreflight.h"
#include "platform/dos/FixedText.h"

namespace cli {

namespace {

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r'; }

char Upper(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C; }

bool SameNoCase(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (Upper(A[I]) != Upper(B[I])) return false;
  return true;
}

std::vector<std::string> Words(const std::string& Line) {
  std::vector<std::string> Out;
  size_t Pos = 0;
  while (Pos < Line.size()) {
    while (Pos < Line.size() && IsBlank(Line[Pos])) ++Pos;
    size_t Start = Pos;
    while (Pos < Line.size() && !IsBlank(Line[Pos])) ++Pos;
    if (Pos > Start) Out.push_back(Line.substr(Start, Pos - Start));
  }
  return Out;
}

// The program folder named in one command file, or "" (also for one past the bound, which
// the reading has said).
std::string ProgDirOfFile(const char* DosPath, const char* Keyword) {
  std::string Text;
  if (!plat::DosReadFixedText(DosPath, "rt", Text)) return "";
  for (size_t At = 0; At <= Text.size();) {
    size_t End = Text.find('\n', At);
    if (End == std::string::npos) End = Text.size();
    std::string Dir = ProgDirOfLine(Text.substr(At, End - At), Keyword);
    if (!Dir.empty()) return Dir;
    At = End + 1;
  }
  return "";
}

}  // namespace

std::string ProgDirOfLine(const std::string& Line, const char* Keyword) {
  std::vector<std::string> W = Words(Line);
  if (W.size() != 3 || !SameNoCase(W[1], Keyword)) return "";
  const std::string& Dir = W[2];
  if (Dir.size() < 3 || Dir[1] != ':' || Dir.back() != '\\') return "";
  // The program word is the same folder and TAVOK, as the installer builds both.
  if (!SameNoCase(W[0], Dir + "TAVOK") && !SameNoCase(W[0], Dir + "TAVOK.EXE")) return "";
  return Dir;
}

bool DriveAnswers(const Installation& Inst) {
  const char Letter = Upper(Inst.ProgDir[0]);
  if (Letter < 'A' || Letter > 'Z') return false;
  plat::dfree Free;
  return plat::GetDiskFree(Letter - 'A' + 1, Free) == 0;
}

std::string DriveMissingText(const Installation& Inst) {
  const std::string Drive(1, Upper(Inst.ProgDir[0]));
  return std::string("Tickwell is installed in ") + Inst.ProgDir + ", but drive " + Drive +
         ": is not there (TICKWELL_DRIVE_" + Drive +
         " is not set, or its folder is gone); "
         "give tickwell the drive settings you installed with (TICKWELL_DRIVE_" +
         Drive + "=/your/folder)";
}

std::string CheckLineFor(const std::string& ProgDir) {
  std::string Path = ProgDir;
  if (!Path.empty() && Path.back() == '\\') Path.pop_back();
  return Path + "\\TAVOK CK " + Path + "\\";
}

bool FindKeptNotes(Installation& Out) {
  Out = Installation{};
  for (char L = 'C'; L <= 'Z'; ++L) {
    const std::string Dir = std::string(1, L) + ":\\TAVO\\";
    plat::ffblk F;
    if (plat::FindFirst((Dir + "TAVOK.DAT").c_str(), F, plat::FA_NORMAL) != 0) continue;
    std::snprintf(Out.ProgDir, sizeof Out.ProgDir, "%s", Dir.c_str());
    return true;
  }
  return false;
}

std::string CommandFileFault(const char* DosPath, bool* Absent) {
  if (Absent) *Absent = false;
  // Looked at before it is opened: a FIFO is never waited on.
  if (const char* Kind = plat::DosUnfitKind(DosPath))
    return std::string("is ") + Kind + ", not a command file";
  plat::ffblk F;
  if (plat::FindFirst(DosPath, F, plat::FA_NORMAL) != 0) {
    if (Absent) *Absent = true;
    return "is not there";
  }
  FILE* Bat = plat::DosOpen(DosPath, "rb");
  if (Bat) {
    const bool Read = std::fgetc(Bat) != EOF || std::ferror(Bat) == 0;
    const int Err = errno;
    std::fclose(Bat);
    if (Read) return "";
    errno = Err;
  }
  return std::string("cannot be read (") + std::strerror(errno) + ")";
}

Found FindInstallation(Installation& Out) {
  Out = Installation{};
  plat::ffblk F;
  const bool HaveCk = plat::FindFirst("C:\\REMCK.BAT", F, plat::FA_NORMAL) == 0;
  const bool HaveAdd = plat::FindFirst("C:\\REMADD.BAT", F, plat::FA_NORMAL) == 0;
  // A FIFO or a folder at a command file's name is not an installation that was never made.
  if (!HaveCk && !HaveAdd && !plat::DosUnfitKind("C:\\REMCK.BAT") &&
      !plat::DosUnfitKind("C:\\REMADD.BAT"))
    return Found::NotInstalled;
  std::string Dir = HaveCk ? ProgDirOfFile("C:\\REMCK.BAT", "CK") : "";
  if (Dir.empty() && HaveAdd) Dir = ProgDirOfFile("C:\\REMADD.BAT", "ADDDEL");
  if (Dir.empty() || Dir.size() >= sizeof Out.ProgDir) return Found::Unreadable;
  std::snprintf(Out.ProgDir, sizeof Out.ProgDir, "%s", Dir.c_str());
  return Found::Installed;
}

}  // namespace cli
