// The current drive and folders, as DOS keeps them: one current folder for each drive,
// and paths without a drive or without a leading "\" taken from there.
#include <cstdio>

#include "platform/dos/DosFiles.h"
#include "platform/dos/DosFs.h"
#include "platform/pc/SysDate.h"
#include "platform/pc/Ticks.h"
#include "shell/CmdState.h"

namespace shell {

namespace {

bool IsDriveLetter(char Ch) { return (Ch >= 'A' && Ch <= 'Z') || (Ch >= 'a' && Ch <= 'z'); }

void SplitInto(const std::string& Text, std::vector<std::string>& Parts) {
  size_t From = 0;
  for (size_t i = 0; i <= Text.size(); ++i) {
    if (i < Text.size() && Text[i] != '\\' && Text[i] != '/') continue;
    const size_t Len = i - From;
    if (Len == 2 && Text.compare(From, 2, "..") == 0) {
      if (!Parts.empty()) Parts.pop_back();  // never above the drive's root, as in DOS
    } else if (Len > 0 && !(Len == 1 && Text[From] == '.')) {
      Parts.push_back(Text.substr(From, Len));
    }
    From = i + 1;
  }
}

// The files of an installation, at their fixed places: the boot file, the command files
// and the notes with their backup. Each may be a link to a file kept anywhere (a data file
// in a folder that is synced, a boot file kept with the rest of one's settings).
bool IsFixedName(const std::string& Abs) {
  std::string Dos = UpperText(Abs);
  for (char& Ch : Dos)
    if (Ch == '/') Ch = '\\';
  if (Dos == "C:\\AUTOEXEC.BAT" || Dos == "C:\\REMCK.BAT" || Dos == "C:\\REMADD.BAT") return true;
  return Dos.size() >= 2 && IsDriveLetter(Dos[0]) && Dos[1] == ':' &&
         (Dos.substr(2) == "\\TAVO\\TAVOK.DAT" || Dos.substr(2) == "\\TAVO\\TAVOK.BAK");
}

bool HeldToDrives(const std::string& Abs) { return InBatch() && !IsFixedName(Abs); }

}  // namespace

bool MayReach(const std::string& Abs) {
  return !HeldToDrives(Abs) || plat::DosPathInsideDrives(Abs.c_str());
}

bool MayReachName(const std::string& Abs) {
  return !HeldToDrives(Abs) || plat::DosNameInsideDrives(Abs.c_str());
}

std::string AbsPath(const std::string& Path, bool HostOk) {
  const Interp& S = St();
  if (Path.empty()) return Path;
  if (HostOk && Path[0] == '/') return Path;
  // A program that has the interpreter run a line for it keeps its own folder for such
  // paths, as the file system takes them.
  if (!S.DosCwd) return Path;
  char Drive = S.CurDrive;
  std::string Rest = Path;
  if (Path.size() >= 2 && Path[1] == ':' && IsDriveLetter(Path[0])) {
    Drive = Upper(Path[0]);
    Rest = Path.substr(2);
  }
  std::vector<std::string> Parts;
  if (Rest.empty() || (Rest[0] != '\\' && Rest[0] != '/'))
    SplitInto(S.DriveDir[Drive - 'A'], Parts);
  SplitInto(Rest, Parts);
  std::string Out(1, Drive);
  Out += ":\\";
  for (size_t i = 0; i < Parts.size(); ++i) {
    if (i > 0) Out += '\\';
    Out += Parts[i];
  }
  return Out;
}

std::string CurDirText(char Drive) {
  Drive = Upper(Drive);
  if (Drive < 'A' || Drive > 'Z') Drive = 'C';
  return std::string(1, Drive) + ":\\" + St().DriveDir[Drive - 'A'];
}

bool DriveMapped(char Drive) {
  char Root[] = "C:\\";
  Root[0] = Upper(Drive);
  if (Root[0] < 'A' || Root[0] > 'Z') return false;
  return plat::DosIsDir(Root);
}

bool DriveUsable(char Drive) {
  if (DriveMapped(Drive)) return true;
  CmdMsg("Invalid drive specification\n");
  return false;
}

int ChangeDir(const std::string& Arg) {
  Interp& S = St();
  std::string Path = TrimBlanks(Arg);
  if (Path.empty() || (Path.size() == 2 && Path[1] == ':' && IsDriveLetter(Path[0]))) {
    char Drive = Path.empty() ? S.CurDrive : Upper(Path[0]);
    if (!DriveUsable(Drive)) return 1;
    CmdOut(CurDirText(Drive) + "\n");
    return 0;
  }
  S.DosCwd = true;
  std::string Abs = AbsPath(Path);
  if (!DriveUsable(Abs[0])) return 1;
  if (!plat::DosIsDir(Abs.c_str())) {
    CmdMsg("Invalid directory\n");
    return 1;
  }
  S.DriveDir[Abs[0] - 'A'] = UpperText(Abs.substr(3));
  return 0;
}

std::string PromptText() {
  std::string Pattern = GetVar("PROMPT");
  if (Pattern.empty()) Pattern = "$N$G";
  std::string Out;
  for (size_t i = 0; i < Pattern.size(); ++i) {
    if (Pattern[i] != '$' || i + 1 == Pattern.size()) {
      Out += Pattern[i];
      continue;
    }
    char Code = Upper(Pattern[++i]);
    char Buf[40];
    switch (Code) {
      case 'P':
        Out += CurDirText(St().CurDrive);
        break;
      case 'N':
        Out += St().CurDrive;
        break;
      case 'G':
        Out += '>';
        break;
      case 'L':
        Out += '<';
        break;
      case 'B':
        Out += '|';
        break;
      case 'Q':
        Out += '=';
        break;
      case '$':
        Out += '$';
        break;
      case '_':
        Out += '\n';
        break;
      case 'E':
        Out += '\x1b';
        break;
      case 'H':
        Out += '\b';
        break;
      case 'D': {
        static const char* const Days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        plat::dosdate_t D{};
        plat::GetSysDate(D);
        snprintf(Buf, sizeof Buf, "%s %02d-%02d-%04d", Days[D.dayofweek % 7], D.month, D.day,
                 D.year);
        Out += Buf;
        break;
      }
      case 'T': {
        uint32_t Hundredths = static_cast<uint32_t>(plat::GetTickCount() * 100ull * 10 / 182);
        snprintf(Buf, sizeof Buf, "%2u:%02u:%02u.%02u", Hundredths / 360000 % 24,
                 Hundredths / 6000 % 60, Hundredths / 100 % 60, Hundredths % 100);
        Out += Buf;
        break;
      }
      default:
        break;  // DOS shows nothing for a code it does not know
    }
  }
  return Out;
}

}  // namespace shell
