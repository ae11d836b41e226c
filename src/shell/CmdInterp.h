// The command interpreter: runs one DOS command line and returns when it is done. It
// speaks the batch language of DOS 6 that boot files use (@, REM and ::, labels and GOTO,
// IF, SET and %VAR%, PATH, PROMPT, CALL, FOR, SHIFT, CD and drive changes, PAUSE, TYPE,
// DEL, REN, MD, RD, LH, redirection and pipes), does copy in-process, and runs the
// programs of this host with their arguments, never through a host shell.
#pragma once
#include <string>
#include <vector>

namespace shell {

// 0 when the command ran, non-zero otherwise; non-zero too when a batch file it named, at
// any depth, was found but could not be read (what the interpreter says then is DOS's).
int RunCommand(const char* CmdLine);

// Runs batch-file text given as it stands, or the batch file at a DOS path, with its
// arguments (%1 ...): the same reader and steps as a batch file named in a command line,
// from the DOS folder C:\ (see StartInDosDir) so that nothing lands outside the drives.
// The result as RunCommand's.
int RunBatchText(const std::string& Text, const std::string& Args = "");
int RunBatchFile(const char* DosPath, const std::string& Args = "");

// The exit code of the last program that a command line ran (0 before any), the DOS
// error level.
int CmdErrorLevel();
// The interpreter's own lines go to the host's standard output as they stand (true), as a
// shell's would, instead of through StdWrite (false, the default), so that they keep their
// order with the output of the programs it runs. On a terminal they are shown as code
// page 437 glyphs. The program tickwell-cmd sets this.
void SetCmdDirectOut(bool On);
// The login's boot mode: batch files run as if echo were off from their first line, and
// nothing of the interpreter's own is printed (no echoed line, no message for a line that
// cannot run on this host). What programs and ECHO lines print stays.
void SetBootMode(bool On);
// A program that a run starts as its very last act may take this process's place instead
// of being waited for, where the caller has said that it ends with the run. Off unless a
// program's entry turns it on, so that a program using the interpreter for its own work (the
// installer, a test) always gets control back.
void AllowHandOver(bool On);
// The caller does nothing after the runs from now on but end with their exit code
// (CmdErrorLevel, or 1 for a run that failed). Where a run's last program then has nothing
// after it in the batch files that would show or change anything, nothing redirected and no
// batch file left unread, the program is exec'd in this process: the same terminal, streams
// and exit status, one process fewer. A signal that ends it ends the process, which a shell
// reports as the 128 + signal the interpreter would have exited with; the one thing that no
// longer follows is the "Terminate batch job (Y/N)?" that a Ctrl-C in the last program asks,
// with nothing left to terminate.
void SetRunEndsProcess(bool On);
// Where a caller has more to do after the runs than end with their exit code (the login's
// note of the day), Take is asked just before a program takes this process's place, with
// the program's host path and arguments: true when the program does that work itself
// (Take has handed it over), false to keep the program a child that is waited for. Failed
// is called when the program could not be started after all, and the run goes on.
struct HandOverTerms {
  bool (*Take)(const std::string& HostPath, const std::vector<std::string>& Args) = nullptr;
  void (*Failed)() = nullptr;
};
void SetHandOverTerms(const HandOverTerms& Terms);
// Work from the DOS folder C:\ as DOS does: paths without a drive are taken from the
// current drive and folder, and bare command names are looked up there. Without this, a
// program that has the interpreter run a line for it (the installer's copy) keeps its own
// current folder for such paths, and bare names are looked up only along PATH.
void StartInDosDir();
// Test seam: error level 0, messages through StdWrite, the start environment, not in boot
// mode, the program's own folder for paths without a drive.
void ResetCmdInterp();

}  // namespace shell
