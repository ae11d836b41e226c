// One command line: its pipes, its redirections, and then the command itself, internal
// or a program. The interpreter's state lives here.
#include "shell/CmdInterp.h"

#include <algorithm>
#include <cstdio>

#include "platform/dos/DosFs.h"
#include "platform/dos/FolderListings.h"
#include "platform/dos/Process.h"
#include "shell/CmdState.h"

namespace shell {

namespace {

Interp StartState() {
  Interp S;
  // As at a DOS boot: the host's environment is not the DOS one.
  S.Env = {{"COMSPEC", "C:\\COMMAND.COM"}, {"PATH", "C:\\DOS"}, {"PROMPT", "$p$g"}};
  return S;
}

bool IsDevice(const std::string& Path, const char* Name) {
  std::string Base = Path.substr(NameStart(Path));
  size_t Dot = Base.find('.');
  return EqNoCase(Base.substr(0, Dot), Name);  // DOS devices take any extension
}

// A drive letter alone ("D:") makes that drive the current one.
bool IsDriveChange(const std::string& Line) {
  std::string T = TrimBlanks(Line);
  return T.size() == 2 && T[1] == ':' &&
         ((T[0] >= 'A' && T[0] <= 'Z') || (T[0] >= 'a' && T[0] <= 'z'));
}

int ChangeDrive(char Letter) {
  if (!DriveUsable(Letter)) return 1;
  St().DosCwd = true;
  St().CurDrive = Upper(Letter);
  return 0;
}

// The stream a redirection names, or null with the message given.
FILE* OpenRedirection(const std::string& Name, bool Output, bool Append) {
  if (Name.empty()) {
    CmdMsg("Syntax error\n");
    return nullptr;
  }
  if (IsDevice(Name, "NUL") || IsDevice(Name, "PRN") || IsDevice(Name, "LPT1")) {
    FILE* Sink = plat::OpenScratchStream();  // what goes to a device is gone
    if (!Sink) CmdMsg("File creation error\n");
    return Sink;
  }
  std::string Path = AbsPath(Name);
  if (Path.size() >= 2 && Path[1] == ':' && !DriveUsable(Path[0])) return nullptr;
  if (!MayReach(Path)) {
    CmdMsg("Access denied\n");
    return nullptr;
  }
  if (!Output) {
    FILE* In = plat::DosOpen(Path.c_str(), "rt");
    if (!In) CmdMsg("File not found\n");
    return In;
  }
  plat::ForgetFolderListings();  // the file it makes is there for the command it serves
  FILE* Out = plat::DosOpen(Path.c_str(), Append ? "at" : "wt");
  if (!Out) CmdMsg("File creation error\n");
  return Out;
}

// One command of a pipeline, with its own redirections on top of the pipe's streams.
int RunRedirected(const std::string& Part, FILE* PipeIn, FILE* PipeOut) {
  Interp& S = St();
  // Most lines have nothing to take off.
  if (std::none_of(Part.begin(), Part.end(), [](char Ch) { return Ch == '<' || Ch == '>'; })) {
    FILE* SavedIn = S.In;
    FILE* SavedOut = S.Out;
    const bool SavedKept = S.EndBlanksKept;
    S.In = PipeIn;
    S.Out = PipeOut;
    S.EndBlanksKept = false;
    const int Res = RunSimple(Part);
    S.In = SavedIn;
    S.Out = SavedOut;
    S.EndBlanksKept = SavedKept;
    return Res;
  }
  Redirection R = SplitRedirections(Part);
  FILE* In = PipeIn;
  FILE* Out = PipeOut;
  FILE* OwnIn = nullptr;
  FILE* OwnOut = nullptr;
  if (R.HasIn) {
    if (IsDevice(R.In, "CON")) {
      In = nullptr;
    } else if (!(In = OwnIn = OpenRedirection(R.In, false, false))) {
      return 1;
    }
  }
  if (R.HasOut) {
    if (IsDevice(R.Out, "CON")) {
      Out = nullptr;
    } else if (!(Out = OwnOut = OpenRedirection(R.Out, true, R.Append))) {
      if (OwnIn) fclose(OwnIn);
      return 1;
    }
  }
  FILE* SavedIn = S.In;
  FILE* SavedOut = S.Out;
  bool SavedKept = S.EndBlanksKept;
  S.In = In;
  S.Out = Out;
  S.EndBlanksKept = R.EndBlanksKept;
  int Res = RunSimple(R.Command);
  S.In = SavedIn;
  S.Out = SavedOut;
  S.EndBlanksKept = SavedKept;
  if (OwnIn) fclose(OwnIn);
  if (OwnOut && fclose(OwnOut) != 0) {
    CmdMsg("Insufficient disk space\n");
    Res = 1;
  }
  return Res;
}

}  // namespace

Interp& St() {
  static Interp State = StartState();
  return State;
}

void ResetInterp() { St() = StartState(); }

int RunPipeline(const std::string& Line) {
  if (Line.find('|') == std::string::npos) return RunRedirected(Line, nullptr, nullptr);
  std::vector<std::string> Parts = SplitPipes(Line);
  if (Parts.size() == 1) return RunRedirected(Parts[0], nullptr, nullptr);
  // DOS ran a pipe through temporary files, one command after the other; so do we.
  FILE* Prev = nullptr;
  int Res = 0;
  for (size_t i = 0; i < Parts.size(); ++i) {
    FILE* Next = nullptr;
    if (i + 1 < Parts.size() && !(Next = plat::OpenScratchStream())) {
      CmdMsg("Intermediate file error during pipe\n");
      Res = 1;
      break;
    }
    if (Prev) rewind(Prev);
    Res = RunRedirected(Parts[i], Prev, Next);
    if (Prev) fclose(Prev);
    Prev = Next;
    if (St().StopBatch) break;
  }
  if (Prev) fclose(Prev);
  return Res;
}

int RunSimple(const std::string& Text) {
  // The blanks at the end stay: SET keeps them in its value, ECHO knows which to drop.
  std::string Line = TrimLeft(Text);
  while (!Line.empty() && (Line.back() == '\r' || Line.back() == '\n')) Line.pop_back();
  while (!Line.empty() && Line[0] == '@') Line = TrimLeft(Line.substr(1));
  if (Line.empty() || Line[0] == ':') return 0;
  if (IsDriveChange(Line)) return ChangeDrive(Line[0]);
  std::string Word;
  std::string Args;
  if (BuiltinFn Fn = FindBuiltin(Line, Word, Args)) return Fn(Word, Args);
  TakeWord(Line, Word, Args);
  if (Word.empty()) return 0;  // delimiters alone, as DOS takes them: nothing to run
  return RunProgramLine(Word, Args, false);
}

// =======================================================================================
// The interface
// =======================================================================================

namespace {

// Each entry is one run: a batch file that it could not read fails the run, also when the
// line that named it was in another batch file that went on.
void StartRun() {
  St().StopBatch = false;
  St().BatchUnread = false;
  plat::ForgetFolderListings();  // folders are read afresh for each run
}

int EndRun(int Res) {
  plat::ForgetFolderListings();
  St().StopBatch = false;
  return St().BatchUnread && Res == 0 ? 1 : Res;
}

}  // namespace

int RunCommand(const char* CmdLine) {
  std::string Line = CmdLine ? CmdLine : "";
  StartRun();
  return EndRun(RunPipeline(Line));
}

int RunBatchText(const std::string& Text, const std::string& Args) {
  if (!St().DosCwd) StartInDosDir();
  StartRun();
  return EndRun(StartBatchText(Text, "BATCH", Args, true));
}

int RunBatchFile(const char* DosPath, const std::string& Args) {
  if (!St().DosCwd) StartInDosDir();
  StartRun();
  std::string Path = DosPath ? DosPath : "";
  return EndRun(StartBatch(AbsPath(Path), Path, Args, true));
}

int CmdErrorLevel() { return St().ErrorLevel; }

void SetCmdDirectOut(bool On) { St().DirectOut = On; }

void SetBootMode(bool On) { St().BootMode = On; }

void AllowHandOver(bool On) { St().HandOverAllowed = On; }

void SetRunEndsProcess(bool On) { St().RunEndsProcess = On; }

void SetHandOverTerms(const HandOverTerms& Terms) { St().Terms = Terms; }

void StartInDosDir() {
  St().DosCwd = true;
  St().CurDrive = 'C';
  for (std::string& Dir : St().DriveDir) Dir.clear();
}

void ResetCmdInterp() { ResetInterp(); }

}  // namespace shell
