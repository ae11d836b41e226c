// tickwell-cmd: runs one DOS command line on this host, so that the boot file and the
// command files the installer writes can be run from a login script or by hand:
//     tickwell-cmd 'C:\REMCK.BAT'
//     tickwell-cmd --boot 'C:\AUTOEXEC.BAT'     (the login: quiet)
//     tickwell-cmd copy 'C:\TAVO\*.DAT' 'D:\'
// The words given are joined by single blanks into the command line, which runs in the
// DOS folder C:\. The exit code is that of the last program the line ran, or 1 when the
// command itself failed.
#include <cstring>
#include <string>

#include "platform/Platform.h"
#include "platform/StdOut.h"
#include "platform/Teletype.h"
#include "shell/CmdInterp.h"

int main(int argc, char** argv) {
  plat::PlatInit();
  shell::SetCmdDirectOut(true);
  shell::StartInDosDir();
  plat::TeleCatchBreak();  // Ctrl-C asks "Terminate batch job (Y/N)?"
  int First = 1;
  if (argc > 1 && std::strcmp(argv[1], "--boot") == 0) {
    shell::SetBootMode(true);
    First = 2;
  }
  if (argc <= First) {
    const char Usage[] =
        "usage: tickwell-cmd [--boot] COMMAND-LINE   (for example 'C:\\REMCK.BAT')\n";
    plat::StdWrite(Usage, sizeof Usage - 1);
    return 2;
  }
  std::string Line = argv[First];
  for (int i = First + 1; i < argc; ++i) {
    Line += ' ';
    Line += argv[i];
  }
  if (shell::RunCommand(Line.c_str()) != 0) return 1;
  return shell::CmdErrorLevel();
}
