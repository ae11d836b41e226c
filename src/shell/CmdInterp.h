// The command interpreter: runs one command line in the current folder and returns when it
// is done. copy (with wildcards and DOS paths, done in-process), batch files (echo off,
// echo on, rem, program lines) and programs named by a DOS path (found as .EXE or .BAT
// without regard to case). Anything else prints "Bad command or file name".
#pragma once

namespace shell {

int RunCommand(const char* CmdLine);  // 0 when the command ran, non-zero otherwise

// The exit code of the last program that a command line ran (0 before any), the DOS
// error level.
int CmdErrorLevel();
// The interpreter's own messages go to the host's standard output as they stand (true),
// as a shell's would, instead of through StdWrite (false, the default). The program
// tickwell-cmd sets this, so that its lines and the output of the programs it runs keep
// their order on the terminal.
void SetCmdDirectOut(bool On);
// The boot file's run at login: batch files start with echo off and the interpreter's own
// messages are not shown; what the programs and echo lines print stays.
void SetBootMode(bool On);
void ResetCmdInterp();  // test seam: error level 0, messages through StdWrite

}  // namespace shell
