// The command interpreter: copy, batch files and programs, the way DOS runs them, on this
// host. Nothing here ever goes through a host shell: a copy is done in-process and a
// program is started with fork and execv, so no byte of a command line can turn into a
// different command.
//
// Batch files start with echo on, as DOS runs them: each line is shown as "C:\>" and the
// line, after an empty line, until "echo off". The prompt is always "C:\>" whatever the
// folder; a line beginning with "@" is not shown. A batch file named from another one
// runs and returns (as DOS's CALL would); %1 and the like are not replaced.
#include "shell/CmdInterp.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/DosFs.h"
#include "platform/StdOut.h"

namespace shell {
namespace {

using namespace plat;

bool DirectOut = false;
bool BootMode = false;  // the quiet run of the boot file at login
int ErrorLevel = 0;
int BatchDepth = 0;
constexpr int MaxBatchDepth = 16;

// =======================================================================================
// Output and small string helpers
// =======================================================================================

void CmdEmit(const std::string& Text) {
  if (!DirectOut) {
    StdWrite(Text.data(), Text.size());
    return;
  }
  size_t Done = 0;
  while (Done < Text.size()) {
    ssize_t N = write(1, Text.data() + Done, Text.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return;
    Done += static_cast<size_t>(N);
  }
}

// The interpreter's own messages: a login shows none of them, only what is due.
void CmdWrite(const std::string& Text) {
  if (!BootMode) CmdEmit(Text);
}

bool IsBlank(char Ch) { return Ch == ' ' || Ch == '\t'; }

char Upper(char Ch) { return (Ch >= 'a' && Ch <= 'z') ? static_cast<char>(Ch - 32) : Ch; }

bool EqNoCase(const std::string& A, const char* B) {
  size_t Len = strlen(B);
  if (A.size() != Len) return false;
  for (size_t i = 0; i < Len; ++i)
    if (Upper(A[i]) != Upper(B[i])) return false;
  return true;
}

std::string TrimBlanks(const std::string& Text) {
  size_t From = 0;
  size_t To = Text.size();
  while (From < To && IsBlank(Text[From])) ++From;
  while (To > From && (IsBlank(Text[To - 1]) || Text[To - 1] == '\r' || Text[To - 1] == '\n'))
    --To;
  return Text.substr(From, To - From);
}

std::vector<std::string> SplitWords(const std::string& Text) {
  std::vector<std::string> Words;
  size_t i = 0;
  while (i < Text.size()) {
    while (i < Text.size() && IsBlank(Text[i])) ++i;
    size_t From = i;
    while (i < Text.size() && !IsBlank(Text[i])) ++i;
    if (i > From) Words.push_back(Text.substr(From, i - From));
  }
  return Words;
}

// Where the last component of a DOS path begins: after the last "\", "/" or drive colon.
size_t NameStart(const std::string& DosPath) {
  size_t At = DosPath.find_last_of("\\/:");
  return At == std::string::npos ? 0 : At + 1;
}

bool HasWildcard(const std::string& Text) { return Text.find_first_of("*?") != std::string::npos; }

// =======================================================================================
// copy
// =======================================================================================

std::string CopiedLine(int Count) {
  char Line[40];
  snprintf(Line, sizeof Line, "%9d file(s) copied\n", Count);
  return Line;
}

bool SameHostFile(const std::string& A, const std::string& B) {
  struct stat SA;
  struct stat SB;
  if (stat(A.c_str(), &SA) != 0 || stat(B.c_str(), &SB) != 0) return false;
  return SA.st_dev == SB.st_dev && SA.st_ino == SB.st_ino;
}

bool IsHostDir(const std::string& HostPath) {
  struct stat St;
  return stat(HostPath.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

void SyncHostFolderOf(const std::string& HostPath) {
  size_t At = HostPath.find_last_of('/');
  std::string Folder = At == std::string::npos ? "." : (At == 0 ? "/" : HostPath.substr(0, At));
  int Fd = open(Folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (Fd < 0) return;
  fsync(Fd);
  close(Fd);
}

// The destination of a copy, written into a temporary file beside it and renamed into
// place only when complete, so an interrupted copy never leaves a cut-off file under the
// real name (and never a cut-off data file or boot-file backup).
struct CopyTarget {
  std::string HostPath;
  std::string TmpPath;
  int Fd = -1;
  mode_t Mode = 0600;
  const char* Error = nullptr;  // the DOS message when something failed
};

bool TargetOpen(CopyTarget& T) {
  T.TmpPath = T.HostPath + ".XXXXXX";
  std::vector<char> Templ(T.TmpPath.begin(), T.TmpPath.end());
  Templ.push_back('\0');
  T.Fd = mkstemp(Templ.data());
  if (T.Fd < 0) {
    T.Error = (errno == ENOSPC || errno == EDQUOT) ? "Insufficient disk space" : "File creation error";
    return false;
  }
  T.TmpPath = Templ.data();
  return true;
}

bool TargetAppend(CopyTarget& T, const std::string& HostSrc) {
  int In = open(HostSrc.c_str(), O_RDONLY);
  if (In < 0) {
    T.Error = "Read error";
    return false;
  }
  struct stat St;
  if (fstat(In, &St) == 0) {
    // Copies are the user's own files: the owner's execute bit is kept (a program stays a
    // program), and nobody else may read them, since the data file holds personal notes.
    T.Mode = static_cast<mode_t>((St.st_mode & 0700) | 0600);
  }
  char Buf[16384];
  for (;;) {
    ssize_t N = read(In, Buf, sizeof Buf);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) {
      T.Error = "Read error";
      close(In);
      return false;
    }
    if (N == 0) break;
    ssize_t Done = 0;
    while (Done < N) {
      ssize_t W = write(T.Fd, Buf + Done, static_cast<size_t>(N - Done));
      if (W < 0 && errno == EINTR) continue;
      if (W <= 0) {
        T.Error = (W < 0 && errno != ENOSPC && errno != EDQUOT) ? "Write error"
                                                                : "Insufficient disk space";
        close(In);
        return false;
      }
      Done += W;
    }
  }
  close(In);
  return true;
}

bool TargetFinish(CopyTarget& T, bool Ok) {
  if (Ok && fchmod(T.Fd, T.Mode) != 0) Ok = false;
  if (Ok && fsync(T.Fd) != 0) {
    T.Error = "Insufficient disk space";
    Ok = false;
  }
  if (close(T.Fd) != 0 && Ok) {
    T.Error = "Insufficient disk space";
    Ok = false;
  }
  T.Fd = -1;
  if (Ok && rename(T.TmpPath.c_str(), T.HostPath.c_str()) != 0) {
    T.Error = "File creation error";
    Ok = false;
  }
  if (!Ok) {
    unlink(T.TmpPath.c_str());
    if (!T.Error) T.Error = "File creation error";
    return false;
  }
  SyncHostFolderOf(T.HostPath);
  return true;
}

int DoCopy(const std::string& ArgText) {
  std::vector<std::string> Args;
  for (const std::string& W : SplitWords(ArgText)) {
    // /A /B /V /Y change nothing here; any other word is a path, a host one included.
    bool Switch = W.size() == 2 && W[0] == '/' && std::strchr("ABVYabvy", W[1]) != nullptr;
    if (!Switch) Args.push_back(W);
  }
  if (Args.empty()) {
    CmdWrite("Required parameter missing\n");
    return 1;
  }
  if (Args.size() > 2) {
    CmdWrite("Too many parameters - " + Args[2] + "\n");
    return 1;
  }
  const std::string& Src = Args[0];
  std::string Dest = Args.size() > 1 ? Args[1] : std::string();

  // The sources, as DOS paths and host paths.
  bool Wild = HasWildcard(Src.substr(NameStart(Src)));
  std::vector<std::string> DosSrcs;
  if (Wild) {
    std::string Prefix = Src.substr(0, NameStart(Src));
    for (const std::string& Name : FindAll(Src.c_str())) DosSrcs.push_back(Prefix + Name);
  } else {
    ffblk Found;
    if (FindFirst(Src.c_str(), Found, FA_NORMAL) == 0) DosSrcs.push_back(Src);
  }
  std::vector<std::string> HostSrcs;
  for (const std::string& S : DosSrcs) {
    std::string H = DosHostPath(S.c_str());
    if (!H.empty() && !IsHostDir(H)) HostSrcs.push_back(H);
  }
  if (HostSrcs.empty()) {
    CmdWrite("File not found - " + Src + "\n" + CopiedLine(0));
    return 1;
  }

  // The destination: a folder (each file keeps its name) or one file.
  if (HasWildcard(Dest)) {
    CmdWrite("File creation error\n" + CopiedLine(0));
    return 1;
  }
  bool ToFolder = Dest.empty();
  std::string HostDest;
  if (!ToFolder) {
    HostDest = DosHostPath(Dest.c_str());
    if (HostDest.empty()) {
      CmdWrite("Invalid drive\n" + CopiedLine(0));
      return 1;
    }
    char Last = Dest.back();
    ToFolder = Last == '\\' || Last == '/' || Last == ':' || IsHostDir(HostDest);
  }
  auto TargetFor = [&](size_t i) {
    std::string Name = DosSrcs[i].substr(NameStart(DosSrcs[i]));
    if (Dest.empty()) return DosHostPath(Name.c_str());
    char Last = Dest.back();
    std::string Sep = (Last == '\\' || Last == '/' || Last == ':') ? "" : "\\";
    return DosHostPath((Dest + Sep + Name).c_str());
  };

  int Copied = 0;
  bool AllOk = true;
  if (ToFolder) {
    for (size_t i = 0; i < HostSrcs.size(); ++i) {
      if (Wild) CmdWrite(DosSrcs[i] + "\n");
      CopyTarget T;
      T.HostPath = TargetFor(i);
      if (SameHostFile(HostSrcs[i], T.HostPath)) {
        CmdWrite("File cannot be copied onto itself\n");
        AllOk = false;
        continue;
      }
      bool Ok = !T.HostPath.empty() && TargetOpen(T);
      if (Ok) Ok = TargetFinish(T, TargetAppend(T, HostSrcs[i]));
      if (!Ok) {
        CmdWrite(std::string(T.Error ? T.Error : "File creation error") + "\n");
        AllOk = false;
        break;
      }
      ++Copied;
    }
  } else {
    // Several sources and one file: DOS combines them, one after the other.
    CopyTarget T;
    T.HostPath = HostDest;
    bool Ok = true;
    for (const std::string& H : HostSrcs) {
      if (SameHostFile(H, HostDest)) {
        CmdWrite(Wild ? "Content of destination lost before copy\n"
                      : "File cannot be copied onto itself\n");
        Ok = false;
      }
    }
    if (Ok) {
      Ok = TargetOpen(T);
      if (Ok) {
        for (size_t i = 0; i < HostSrcs.size() && Ok; ++i) {
          if (Wild) CmdWrite(DosSrcs[i] + "\n");
          Ok = TargetAppend(T, HostSrcs[i]);
        }
        Ok = TargetFinish(T, Ok);
      }
      if (!Ok) CmdWrite(std::string(T.Error ? T.Error : "File creation error") + "\n");
    }
    if (Ok) Copied = 1;
    AllOk = Ok;
  }
  CmdWrite(CopiedLine(Copied));
  return (AllOk && Copied > 0) ? 0 : 1;
}

// =======================================================================================
// Programs and batch files
// =======================================================================================

int RunLine(const std::string& Line, bool* EchoOn);

int RunBatch(const std::string& DosPath) {
  if (BatchDepth >= MaxBatchDepth) {
    CmdWrite("Batch files nested too deep\n");
    return 1;
  }
  FILE* Bat = DosOpen(DosPath.c_str(), "rt");
  if (!Bat) {
    CmdWrite("Batch file missing\n");
    return 1;
  }
  ++BatchDepth;
  bool EchoOn = !BootMode;
  bool AtEnd = false;
  while (!AtEnd) {
    std::string Line;
    for (;;) {
      int Ch = getc(Bat);
      if (Ch == EOF || Ch == 0x1A) {  // Ctrl-Z ends a DOS text file
        AtEnd = true;
        break;
      }
      if (Ch == '\n') break;
      Line += static_cast<char>(Ch);
    }
    Line = TrimBlanks(Line);
    bool Shown = EchoOn && !BootMode;
    if (!Line.empty() && Line[0] == '@') {
      Shown = false;
      Line = TrimBlanks(Line.substr(1));
    }
    if (Line.empty() || Line[0] == ':') continue;  // blank lines and labels
    if (Shown) CmdWrite("\nC:\\>" + Line + "\n");
    RunLine(Line, &EchoOn);
  }
  fclose(Bat);
  --BatchDepth;
  return 0;
}

// The program file for a command word: the name as given when it ends in .EXE or .BAT,
// otherwise the name with .EXE, then with .BAT. Empty when there is none.
std::string FindProgram(const std::string& Word) {
  std::string Name = Word.substr(NameStart(Word));
  size_t Dot = Name.find('.');
  std::vector<std::string> Tries;
  if (Dot != std::string::npos) {
    std::string Ext = Name.substr(Dot);
    if (EqNoCase(Ext, ".EXE") || EqNoCase(Ext, ".BAT")) Tries.push_back(Word);
  } else {
    Tries.push_back(Word + ".EXE");
    Tries.push_back(Word + ".BAT");
  }
  for (const std::string& T : Tries) {
    ffblk Found;
    if (FindFirst(T.c_str(), Found, FA_NORMAL) == 0) return T;
  }
  return std::string();
}

int RunProgram(const std::string& Word, const std::string& ArgText) {
  std::string DosPath = FindProgram(Word);
  std::string HostPath = DosPath.empty() ? std::string() : DosHostPath(DosPath.c_str());
  if (HostPath.empty()) {
    CmdWrite("Bad command or file name\n");
    return 1;
  }
  if (EqNoCase(DosPath.substr(DosPath.size() - 4), ".BAT")) return RunBatch(DosPath);
  if (access(HostPath.c_str(), X_OK) != 0) {
    CmdWrite("Bad command or file name\n");
    return 1;
  }

  std::vector<std::string> Args = SplitWords(ArgText);
  std::vector<char*> Argv;
  Argv.push_back(HostPath.data());
  for (std::string& A : Args) Argv.push_back(A.data());
  Argv.push_back(nullptr);

  // What we printed must reach the terminal before the program draws on it.
  StdFlush();
  fflush(nullptr);

  // While the program runs it owns the terminal; a Ctrl-C or Ctrl-\ there is its own.
  struct sigaction Ignore = {};
  Ignore.sa_handler = SIG_IGN;
  sigemptyset(&Ignore.sa_mask);
  struct sigaction OldInt = {};
  struct sigaction OldQuit = {};
  sigaction(SIGINT, &Ignore, &OldInt);
  sigaction(SIGQUIT, &Ignore, &OldQuit);

  // A pipe that closes on a successful exec: a byte in it says the program could not be
  // started at all (not a program of this host), which is told rather than passed over.
  int ExecFail[2] = {-1, -1};
  if (pipe2(ExecFail, O_CLOEXEC) != 0) ExecFail[0] = ExecFail[1] = -1;

  pid_t Child = fork();
  if (Child == 0) {
    struct sigaction Dfl = {};
    Dfl.sa_handler = SIG_DFL;
    sigemptyset(&Dfl.sa_mask);
    sigaction(SIGINT, &Dfl, nullptr);
    sigaction(SIGQUIT, &Dfl, nullptr);
    sigset_t None;
    sigemptyset(&None);
    sigprocmask(SIG_SETMASK, &None, nullptr);
    execv(HostPath.c_str(), Argv.data());
    if (ExecFail[1] >= 0) {
      char One = 1;
      ssize_t Ignored = write(ExecFail[1], &One, 1);
      (void)Ignored;
    }
    _exit(127);
  }
  bool NotStarted = false;
  if (ExecFail[1] >= 0) close(ExecFail[1]);
  if (ExecFail[0] >= 0) {
    if (Child > 0) {
      char One;
      ssize_t Got;
      do {
        Got = read(ExecFail[0], &One, 1);
      } while (Got < 0 && errno == EINTR);
      NotStarted = Got == 1;
    }
    close(ExecFail[0]);
  }
  int Res = 1;
  if (Child > 0) {
    int Status = 0;
    pid_t W;
    do {
      W = waitpid(Child, &Status, 0);
    } while (W < 0 && errno == EINTR);
    if (W == Child) {
      ErrorLevel = WIFEXITED(Status) ? WEXITSTATUS(Status)
                                     : (WIFSIGNALED(Status) ? 128 + WTERMSIG(Status) : 1);
      Res = 0;
    }
    if (NotStarted) {
      CmdWrite("Bad command or file name\n");
      Res = 1;
    }
  } else {
    CmdWrite("Not enough memory\n");
  }
  sigaction(SIGINT, &OldInt, nullptr);
  sigaction(SIGQUIT, &OldQuit, nullptr);
  return Res;
}

// One command line. EchoOn is the echo state of the batch file that holds the line, or
// null for a line given on its own.
int RunLine(const std::string& Line, bool* EchoOn) {
  size_t WordEnd = 0;
  while (WordEnd < Line.size() && !IsBlank(Line[WordEnd])) ++WordEnd;
  std::string Word = Line.substr(0, WordEnd);
  std::string Rest = TrimBlanks(Line.substr(WordEnd));

  if (Word.size() >= 5 && EqNoCase(Word.substr(0, 5), "echo.")) {
    CmdEmit(Line.substr(5) + "\n");
    return 0;
  }
  if (EqNoCase(Word, "rem")) return 0;
  if (EqNoCase(Word, "echo")) {
    bool Dummy = true;
    bool& Echo = EchoOn ? *EchoOn : Dummy;
    if (Rest.empty())
      CmdWrite(Echo ? "ECHO is on\n" : "ECHO is off\n");
    else if (EqNoCase(Rest, "off"))
      Echo = false;
    else if (EqNoCase(Rest, "on"))
      Echo = true;
    else
      CmdEmit(Rest + "\n");
    return 0;
  }
  if (EqNoCase(Word, "copy")) return DoCopy(Rest);
  return RunProgram(Word, Rest);
}

}  // namespace

// =======================================================================================
// The interface
// =======================================================================================

int RunCommand(const char* CmdLine) {
  std::string Line = TrimBlanks(CmdLine ? CmdLine : "");
  if (!Line.empty() && Line[0] == '@') Line = TrimBlanks(Line.substr(1));
  if (Line.empty()) return 0;
  return RunLine(Line, nullptr);
}

int CmdErrorLevel() { return ErrorLevel; }

void SetCmdDirectOut(bool On) { DirectOut = On; }

void SetBootMode(bool On) { BootMode = On; }

void ResetCmdInterp() {
  DirectOut = false;
  BootMode = false;
  ErrorLevel = 0;
  BatchDepth = 0;
}

}  // namespace shell
