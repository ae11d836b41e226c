// The interpreter's own state and the steps shared by its files: one structure for the
// interpreter, one for each running batch file.
#pragma once
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "shell/CmdInterp.h"

namespace shell {

// A batch file being run: its text (up to its Ctrl-Z), where it stands, its labels, its
// arguments as SHIFT left them, and its echo.
struct BatchFile {
  std::string Text;
  size_t Pos = 0;                                      // start of the next line
  std::vector<std::pair<std::string, size_t>> Labels;  // 8-letter upper name, line after it
  std::vector<std::string> Args;                       // %0 %1 ...; SHIFT drops the first
  bool EchoOn = true;
};

struct Interp {
  int ErrorLevel = 0;
  bool DirectOut = false;  // the console is the host's standard output itself
  bool BootMode = false;   // quiet: nothing of the interpreter's own is printed
  bool DosCwd = false;     // paths without a drive are on the current DOS drive and folder
  char CurDrive = 'C';
  std::string DriveDir[26];  // each drive's current folder below its root: "" or "SUB\X"
  std::vector<std::pair<std::string, std::string>> Env;  // names in upper case, in order
  // The batch files running, CALLed ones on top; the last one runs.
  std::vector<BatchFile> Batches;
  long StepsLeft = 0;      // lines a batch may still run without a terminal, or at boot
  bool StopBatch = false;  // end every batch file now (Ctrl-C answered Y, a bound)
  // A batch file that this run named and found could not be read: the run did not do what
  // it was asked, whatever the lines after it did.
  bool BatchUnread = false;
  FILE* Out = nullptr;  // output redirected to this stream, else the console
  FILE* In = nullptr;   // input redirected from this stream
  int ForDepth = 0;
  // The command running now ended where a redirection began (Redirection::EndBlanksKept).
  bool EndBlanksKept = false;
  bool BreakOn = false;  // BREAK and VERIFY: kept and reported, they change nothing here
  bool VerifyOn = false;
  // The process may end in a program the run starts last (AllowHandOver, SetRunEndsProcess).
  bool HandOverAllowed = false;
  bool RunEndsProcess = false;
  HandOverTerms Terms;  // asked before each hand-over, where the entry set them
};

Interp& St();
void ResetInterp();

// ---- Text (CmdText.cpp) ------------------------------------------------------------------
bool IsBlank(char Ch);
bool IsDelim(char Ch);  // what DOS ends a word at: blank, tab, "=", ",", ";"
char Upper(char Ch);
std::string UpperText(const std::string& Text);
bool EqNoCase(const std::string& A, const char* B);
std::string TrimBlanks(const std::string& Text);
bool AllBlank(const std::string& Text);  // TrimBlanks would leave nothing
std::string TrimLeft(const std::string& Text);
void DropLeadingBlanks(std::string& Text);       // TrimLeft in place
std::string TrimRight(const std::string& Text);  // blanks and line breaks at the end
std::vector<std::string> SplitWords(const std::string& Text);
// The first word (up to a DOS delimiter) and the text after it, blanks before it dropped.
void TakeWord(const std::string& Text, std::string& Word, std::string& Rest);
// The text after a command word without the delimiters DOS skips before an argument.
std::string ArgText(const std::string& Args);
// The path words of a command, its switches ("/P", "/Y") left out.
std::vector<std::string> PathWords(const std::string& Args);
size_t NameStart(const std::string& DosPath);  // after the last "\", "/" or drive colon
bool EndsWithSep(const std::string& Path);     // ends in "\", "/" or a drive colon
bool HasWildcard(const std::string& Text);

// ---- Output (CmdOut.cpp) -----------------------------------------------------------------
void CmdOut(const std::string& Text);   // what a command prints: into a redirection too
void CmdMsg(const std::string& Text);   // the interpreter's own message: none at boot
void CmdTell(const std::string& Text);  // always on the console, even at boot
// A key for a question, from the terminal; -1 when there is none to ask.
int CmdAskKey();

// ---- Environment (Builtins.cpp) ----------------------------------------------------------
std::string GetVar(const std::string& Name);                     // "" when not set
void SetVar(const std::string& Name, const std::string& Value);  // "" removes it

// ---- DOS folders (Paths.cpp) -------------------------------------------------------------
// A path as the file system is to see it: on the current drive and folder when it has no
// drive or starts at the drive's root. A host path ("/...") stays one only when
// HostOk; otherwise "/" is a DOS separator like "\".
std::string AbsPath(const std::string& Path, bool HostOk = false);
std::string CurDirText(char Drive);  // "C:\" or "C:\SUB"
bool DriveMapped(char Drive);
// DriveMapped, with COMMAND.COM's message for a drive that is not.
bool DriveUsable(char Drive);
int ChangeDir(const std::string& Arg);  // CD's work: 0, or the message has been given
// The drives are a batch file's bounds: a path its commands and programs use must really
// be on them, links followed (MayReach: what is read, written or run), or in a folder that
// is (MayReachName: what is removed, renamed or made, its own link not followed). A line
// given by hand, or by a program for its own work (the installer's copies), is its
// author's to answer for; and the installation's fixed names keep the link rule of every
// program that uses them, so they may lead anywhere. Abs is a path as AbsPath gives it.
bool MayReach(const std::string& Abs);
bool MayReachName(const std::string& Abs);
std::string PromptText();

// ---- Steps of a command line -------------------------------------------------------------
std::string ExpandLine(const std::string& Line, const BatchFile* Batch);  // Expand.cpp
struct Redirection {
  std::string Command;  // the line without its redirections
  std::string In;       // "<" source
  std::string Out;      // ">" or ">>" target
  bool HasIn = false;   // a "<" was given (its name may be missing: an error)
  bool HasOut = false;
  bool Append = false;
  // The blanks at the end of Command stood before a redirection: they are part of what the
  // command says ("ECHO x > F" writes "x "), where blanks at the end of a line are not.
  bool EndBlanksKept = false;
};
std::vector<std::string> SplitPipes(const std::string& Line);  // Redirect.cpp
Redirection SplitRedirections(const std::string& Line);
int RunPipeline(const std::string& Line);  // CmdInterp.cpp: pipes, redirection, one command
int RunSimple(const std::string& Line);    // one command, its redirections taken off

// ---- Commands ------------------------------------------------------------------------------
using BuiltinFn = int (*)(const std::string& Word, const std::string& Args);
// The internal command a command word names, or null; the word may run on into its
// arguments as DOS allows ("CD\", "ECHO.", "CD..").
BuiltinFn FindBuiltin(const std::string& Line, std::string& Word, std::string& Args);
int DoCopy(const std::string& Args);  // Copy.cpp
// Programs.cpp: a command that is not internal; Called when CALL runs it.
int RunProgramLine(const std::string& Word, const std::string& Args, bool Called);

// ---- Batch files (BatchFile.cpp) ---------------------------------------------------------
// Runs a batch file: CALLed (returns to the caller when done) or not (takes the caller's
// place, as DOS does). Typed is its name as the command line gave it, its %0.
int StartBatch(const std::string& DosPath, const std::string& Typed, const std::string& Args,
               bool Called);
int StartBatchText(const std::string& Text, const std::string& Name, const std::string& Args,
                   bool Called);
// Counts work against the bound of a batch run without a terminal or at boot, and asks
// about a Ctrl-C; false when the batch files are to stop.
bool BatchMayGoOn(long Cost);
void AskTerminate();  // "Terminate batch job (Y/N)?"
int GotoLabel(const std::string& Label);
int ShiftArgs();
bool InBatch();
// The batch files running hold nothing after the line that runs now that would show or
// change anything outside the interpreter: lines that are blank, labels, REM, ECHO ON and
// OFF, SET, PATH and PROMPT with a value, none of them shown.
bool NothingFollows();
// Line, a command as RunSimple takes it, shows nothing and changes nothing outside the
// interpreter (Builtins.cpp). EchoOn follows an ECHO ON or OFF; EnvGrowth adds up what SET
// would add to the environment, which must stay in its bound.
bool CommandIsInert(const std::string& Line, bool& EchoOn, size_t& EnvGrowth);
void SetEcho(bool On);
bool EchoIsOn();
// A command as echo shows it before it runs: a blank line, the prompt, the command.
void ShowCommand(const std::string& Line);

}  // namespace shell
