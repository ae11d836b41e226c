// tickwell-cmd: runs one DOS command line on this host, so that the boot file and the
// command files the installer writes can be run from a login script or by hand:
//     tickwell-cmd 'C:\REMCK.BAT'
//     tickwell-cmd copy TAVO*.EXE D:\TAVO
// The words given are joined by single blanks into the command line. The exit code is
// that of the last program the line ran, or 1 when the command itself failed.
#include <string>

#include "shell/CmdInterp.h"
#include "shell/CmdHelp.h"
#include "platform/Platform.h"
#include "platform/StdOut.h"

int main(int argc, char** argv) {
  if (int Rc = AnswerCmdHelp(argc, argv); Rc >= 0) return Rc;
  plat::PlatInit();
  shell::SetCmdDirectOut(true);
  if (argc < 2) {
    const char Usage[] = "usage: tickwell-cmd COMMAND-LINE   (for example 'C:\\REMCK.BAT')\n";
    plat::StdWrite(Usage, sizeof Usage - 1);
    return 2;
  }
  std::string Line = argv[1];
  for (int i = 2; i < argc; ++i) {
    Line += ' ';
    Line += argv[i];
  }
  if (shell::RunCommand(Line.c_str()) != 0) return 1;
  return shell::CmdErrorLevel();
}
