// Host programs, for the command interpreter: started directly with their arguments (never
// through a host shell, so no byte of a command line can turn into another command) and
// waited for. Standard input and output are the interpreter's own unless a stream is
// given for them, which is how redirection and pipes reach a program.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace plat {

enum ProcRun : int {
  PROC_RAN = 0,      // the program ran; ExitCode holds its exit status
  PROC_NOT_STARTED,  // the file is no program of this host
  PROC_NO_MEMORY,    // no process could be made
};

struct ProcOutcome {
  int ExitCode = 0;          // 128 + the signal when a signal ended it
  bool Interrupted = false;  // ended by the terminal's Ctrl-C
};

// True when the file at DosPath is a regular file this user may execute.
bool IsHostProgram(const char* DosPath);

enum class ProgramFile {
  DosProgram,   // it begins as a DOS program does, with "MZ"
  HostProgram,  // a regular file this user may execute, and no DOS program
  NotAProgram,
};
// What the file at DosPath is to the interpreter, read once; HostPath gets its host path,
// for RunProgramAt.
ProgramFile KindOfProgramFile(const char* DosPath, std::string& HostPath);
// Runs the program at DosPath. In, when given, is read to its end first and becomes the
// program's standard input; Out, when given, receives what the program writes to its
// standard output. While the program runs, Ctrl-C and Ctrl-\ at the terminal are its own.
ProcRun RunHostProgram(const char* DosPath, const std::vector<std::string>& Args, FILE* In,
                       FILE* Out, ProcOutcome& Outcome);
// The same for a program named by its host path as it stands (no drive letter, no case
// folding): the front command's own programs, found beside it.
ProcRun RunProgramAt(const std::string& HostPath, const std::vector<std::string>& Args, FILE* In,
                     FILE* Out, ProcOutcome& Outcome);
// The program at HostPath takes this process's place, started as RunProgramAt starts it
// with the process's own standard input and output: for a caller that would only wait for
// it and end with its exit status. Returns only when it could not be started.
ProcRun BecomeProgram(const std::string& HostPath, const std::vector<std::string>& Args);
// A temporary stream of the program's own, read and write, that leaves no name behind (the
// folder is TMPDIR or /tmp). nullptr when none can be made.
FILE* OpenScratchStream();

}  // namespace plat
