#include "cli/Installation.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/ProgramLine.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/DosPreflight.h"
#include "platform/dos/FixedText.h"

namespace cli {

namespace {

// The program folder named in one command file, or "" (also for one past the bound, which
// the reading has said).
std::string ProgDirOfFile(const char* DosPath, const char* Keyword) {
  std::string Text;
  if (!plat::DosReadFixedText(DosPath, "rt", Text)) return "";
  return host::ProgDirInText(Text, Keyword);
}

}  // namespace

bool DriveAnswers(const Installation& Inst) {
  const char Letter = plat::UpChar(Inst.ProgDir[0]);
  if (Letter < 'A' || Letter > 'Z') return false;
  plat::dfree Free;
  return plat::GetDiskFree(Letter - 'A' + 1, Free) == 0;
}

std::string DriveMissingText(const Installation& Inst) {
  const std::string Drive(1, plat::UpChar(Inst.ProgDir[0]));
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
  std::string Dir = HaveCk ? ProgDirOfFile("C:\\REMCK.BAT", "CK") : "";
  // REMADD.BAT is looked at only when REMCK.BAT names no folder: every command passes here.
  if (Dir.empty()) {
    const bool HaveAdd = plat::FindFirst("C:\\REMADD.BAT", F, plat::FA_NORMAL) == 0;
    // A FIFO or a folder at a command file's name is not an installation that was never made.
    if (!HaveCk && !HaveAdd && !plat::DosUnfitKind("C:\\REMCK.BAT") &&
        !plat::DosUnfitKind("C:\\REMADD.BAT"))
      return Found::NotInstalled;
    if (HaveAdd) Dir = ProgDirOfFile("C:\\REMADD.BAT", "ADDDEL");
  }
  if (Dir.empty() || Dir.size() >= sizeof Out.ProgDir) return Found::Unreadable;
  std::snprintf(Out.ProgDir, sizeof Out.ProgDir, "%s", Dir.c_str());
  return Found::Installed;
}

}  // namespace cli
