// TAVSETUP.EXE's answer to a lone --help or --version; any other command line installs.
#pragma once
#include "platform/HelpVersion.h"

inline int AnswerTavSetupHelp(int Argc, char** Argv) {
  return plat::AnswerHelpVersion(
      Argc, Argv, "TAVSETUP.EXE",
      "usage: TAVSETUP.EXE   (run it from inside the distribution folder; no arguments)\n"
      "\n"
      "Installs Tickwell on a DOS drive: the program and the starting notes in X:\\TAVO,\n"
      "the command files C:\\REMCK.BAT and C:\\REMADD.BAT, and the check in C:\\AUTOEXEC.BAT.\n"
      "Drives are folders: TICKWELL_DRIVE_C=/some/folder and so on.\n"
      "Exit status: 0 installed, 99 failed or the keys ran out (nothing written then).\n"
      "`tickwell install` runs it from wherever Tickwell is; see tickwell(1).\n");
}
