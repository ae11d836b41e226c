// TAVSETUP: the installer's entry.
#include "host/HelpVersion.h"
#include "installer/Install.h"
#include "platform/Platform.h"

// A lone --help or --version is answered here; any other command line installs.
const char TavSetupUsage[] =
    "usage: TAVSETUP.EXE   (run it from inside the distribution folder; no arguments)\n"
    "\n"
    "Installs Tickwell on a DOS drive: the program and the starting notes in X:\\TAVO,\n"
    "the command files C:\\REMCK.BAT and C:\\REMADD.BAT, and the check in C:\\AUTOEXEC.BAT.\n"
    "Drives are folders: TICKWELL_DRIVE_C=/some/folder and so on.\n"
    "Exit status: 0 installed, 99 failed or the keys ran out (nothing written then).\n"
    "`tickwell install` runs it from wherever Tickwell is; see tickwell(1).\n";

int main(int argc, char** argv) {
  if (int Rc = host::AnswerHelpVersion(argc, argv, "TAVSETUP.EXE", TavSetupUsage); Rc >= 0)
    return Rc;
  plat::PlatInit();
  return InstallMain();
}
