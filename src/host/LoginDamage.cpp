// The login's look at the installation: each piece the boot file's check needs, asked of
// the file system without opening anything that is not a regular file (a FIFO at a name
// would hold the login as surely as a loop).
#include "host/LoginDamage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/ProgramLine.h"
#include "platform/dos/DosFs.h"
#include "platform/dos/HostFile.h"
#include "platform/dos/HostMessage.h"
#include "platform/dos/Process.h"
#include "platform/pc/Cp437.h"

namespace host {

namespace {

// The most of a batch file the interpreter reads; a bigger one it refuses, without a word
// at login.
constexpr off_t BootBound = 1 << 20;
// A data file shorter than this holds no note, and the check refuses it with its box.
constexpr off_t DatMin = 20;
constexpr char CtrlZ = 0x1A;

const char Reinstall[] = "; run tickwell install to mend it";
const char MoveAway[] = "; move it away and run tickwell install";

// What stands at a name: nothing, a regular file, a folder, or something else (Kind says
// what, or Err why it cannot be looked at).
struct Standing {
  enum { Nothing, File, Folder, Other } What = Nothing;
  const char* Kind = nullptr;
  int Err = 0;
  off_t Size = 0;
};

// One lstat a name, and a stat more only for a link.
Standing Look(const std::string& HostPath) {
  Standing Out;
  struct stat St {};
  if (lstat(HostPath.c_str(), &St) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) {
      Out.What = Standing::Other;
      Out.Err = errno;
    }
    return Out;
  }
  if (S_ISLNK(St.st_mode) && stat(HostPath.c_str(), &St) != 0) {
    Out.What = Standing::Other;
    Out.Kind = "a link to nowhere";
  } else if (S_ISREG(St.st_mode)) {
    Out.What = Standing::File;
    Out.Size = St.st_size;
  } else if (S_ISDIR(St.st_mode)) {
    Out.What = Standing::Folder;
  } else {
    Out.What = Standing::Other;
    Out.Kind = plat::NotAFileKind(HostPath);
  }
  return Out;
}

// "C:\TAVO\TAVOK.EXE (/home/ann/C/TAVO/TAVOK.EXE)".
std::string Named(const std::string& DosPath, const std::string& Host) {
  return Host.empty() ? DosPath : DosPath + " (" + Host + ")";
}

std::string Named(const std::string& DosPath) {
  return Named(DosPath, plat::DosHostPath(DosPath.c_str()));
}

std::string DriveGone(const std::string& DosPath) {
  return std::string("drive ") + DosPath.substr(0, 2) + " of " + DosPath + " is not there" +
         Reinstall;
}

// A name that is neither missing nor what it should be: its line, or "" when it is a
// regular file (or, with WantFolder, a folder).
std::string Unfit(const std::string& DosPath, const Standing& S, bool WantFolder) {
  if (S.What == (WantFolder ? Standing::Folder : Standing::File)) return "";
  if (S.Err != 0) return Named(DosPath) + " cannot be read (" + std::strerror(S.Err) + ")";
  if (WantFolder) return Named(DosPath) + " is not a folder" + MoveAway;
  const char* Kind = S.What == Standing::Folder ? "a folder" : S.Kind;
  return Named(DosPath) + " is " + (Kind != nullptr ? Kind : "not a regular file") +
         ", not a file" + MoveAway;
}

// "3,221,225,472".
std::string Grouped(off_t N) {
  std::string Digits = std::to_string(static_cast<long long>(N));
  for (size_t At = Digits.size(); At > 3; At -= 3) Digits.insert(At - 3, ",");
  return Digits;
}

// The file at a host path that Look found a regular file, read to its end or past the
// bound: opened without waiting, and read only while it is still a regular file.
bool ReadWhole(const std::string& HostPath, std::string& Text, int& Err) {
  const int Fd = open(HostPath.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) {
    Err = errno;
    return false;
  }
  struct stat St {};
  Err = fstat(Fd, &St) != 0 ? errno : S_ISREG(St.st_mode) ? 0 : EINVAL;
  char Buf[16384];
  while (Err == 0 && Text.size() <= BootBound) {
    const long N = plat::ReadSome(Fd, Buf, sizeof Buf);
    if (N == 0) break;
    if (N < 0)
      Err = errno != 0 ? errno : EIO;
    else
      Text.append(Buf, static_cast<size_t>(N));
  }
  close(Fd);
  return Err == 0;
}

std::string CheckedFolderIn(const std::string& Bytes) {
  return ProgDirInText(Bytes.substr(0, Bytes.find(CtrlZ)), "CK");  // the text DOS runs
}

// Text, as a boot file's is: no byte of the C0 controls but the ones a DOS text holds (tab,
// line breaks, form feed, bell, backspace, escape for a colour, Ctrl-Z for its end).
bool IsText(const std::string& Bytes) {
  for (char C : Bytes) {
    const auto B = static_cast<unsigned char>(C);
    if (B >= 0x20) continue;
    if (B != '\t' && B != '\n' && B != '\r' && B != '\f' && B != 7 && B != 8 && B != 0x1B &&
        B != CtrlZ)
      return false;
  }
  return true;
}

// A program this host runs, at a host path that Look found a regular file: executable, and
// an ELF image or a script.
bool IsProgram(const std::string& HostPath) {
  if (access(HostPath.c_str(), X_OK) != 0) return false;
  const int Fd = open(HostPath.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) return false;
  char Head[4] = {};
  struct stat St {};
  const ssize_t N =
      fstat(Fd, &St) == 0 && S_ISREG(St.st_mode) ? pread(Fd, Head, sizeof Head, 0) : 0;
  close(Fd);
  const char Elf[4] = {0x7f, 'E', 'L', 'F'};
  return (N == 4 && std::memcmp(Head, Elf, 4) == 0) || (N >= 2 && Head[0] == '#' && Head[1] == '!');
}

std::string BootFileDamage(const std::string& Boot, std::string& Bytes) {
  const std::string Host = plat::DosHostPath(Boot.c_str());
  if (Host.empty()) return DriveGone(Boot);
  const Standing S = Look(Host);
  if (S.What == Standing::Nothing) return Named(Boot, Host) + " is missing" + Reinstall;
  if (std::string Why = Unfit(Boot, S, false); !Why.empty()) return Why;
  if (S.Size > BootBound)
    return Named(Boot, Host) + " is " + Grouped(S.Size) +
           " bytes, past the 1 MB a boot file may hold; shorten it, or move it away and run "
           "tickwell install";
  int Err = 0;
  if (!ReadWhole(Host, Bytes, Err))
    return Named(Boot, Host) + " cannot be read (" + std::strerror(Err) + ")";
  return "";
}

// The pieces the check line needs: its folder, the program, the notes. Each host path is
// found once, and each name looked at once.
std::string InstallationDamage(const std::string& Boot, const std::string& Dir) {
  const std::string Folder = Dir.size() > 3 ? Dir.substr(0, Dir.size() - 1) : Dir;
  const std::string HostFolder = plat::DosHostPath(Folder.c_str());
  if (HostFolder.empty())
    return Boot + " checks reminders in " + Dir + ", but drive " + Dir.substr(0, 2) +
           " is not there" + Reinstall;
  const Standing F = Look(HostFolder);
  if (F.What == Standing::Nothing)
    return "the program folder " + Named(Folder, HostFolder) + " is missing" + Reinstall;
  if (std::string Why = Unfit(Folder, F, true); !Why.empty()) return Why;

  const std::string Prog = Dir + "TAVOK.EXE";
  const std::string HostProg = plat::DosHostPath(Prog.c_str());
  const Standing P = Look(HostProg);
  if (P.What == Standing::Nothing) return Named(Prog, HostProg) + " is missing" + Reinstall;
  if (std::string Why = Unfit(Prog, P, false); !Why.empty()) return Why;
  if (!IsProgram(HostProg)) return Named(Prog, HostProg) + " is not a program" + Reinstall;

  const std::string Dat = Dir + "TAVOK.DAT";
  const std::string HostDat = plat::DosHostPath(Dat.c_str());
  const Standing D = Look(HostDat);
  if (D.What == Standing::Nothing)
    return Named(Dat, HostDat) +
           " is missing; run tickwell install to put the starting notes there, or add one "
           "with tickwell add DATE TEXT";
  if (std::string Why = Unfit(Dat, D, false); !Why.empty()) return Why;
  if (D.Size < DatMin)
    return Named(Dat, HostDat) + " holds no notes; add one with tickwell add DATE TEXT";
  return "";
}

}  // namespace

std::string LoginDamage(const std::string& BootFile) {
  std::string Bytes;
  std::string Why = BootFileDamage(BootFile, Bytes);
  if (Why.empty()) {
    const std::string Dir = CheckedFolderIn(Bytes);
    if (!Dir.empty())
      Why = InstallationDamage(BootFile, Dir);
    else if (!IsText(Bytes))
      Why = Named(BootFile) + " is not a text file" + MoveAway;
  }
  return Why.empty() ? "" : "the login check cannot run: " + Why;
}

bool SayLoginDamage(const std::string& BootFile) {
  const std::string Why = LoginDamage(BootFile);
  if (Why.empty()) return false;
  const std::string Line = "tickwell: " + plat::ShownText(Why) + "\n";
  plat::WriteAll(2, Line.data(), Line.size());
  return true;
}

}  // namespace host
