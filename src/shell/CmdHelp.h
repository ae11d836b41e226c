// tickwell-cmd's answer to a lone --help or --version; any other command line is run.
#pragma once
#include "platform/HelpVersion.h"

inline int AnswerCmdHelp(int Argc, char** Argv) {
  return plat::AnswerHelpVersion(
      Argc, Argv, "tickwell-cmd",
      "usage: tickwell-cmd COMMAND-LINE        run one DOS command line, for example\n"
      "                                        tickwell-cmd 'C:\\REMCK.BAT'\n"
      "       tickwell-cmd --boot 'C:\\AUTOEXEC.BAT'   run the boot file quietly, as at login\n"
      "       tickwell-cmd --login on|off|status     the check at every login\n"
      "\n"
      "The words given are joined by blanks into the command line. Exit status: that of\n"
      "the last program the line ran, or 1 when the command failed. See tickwell-cmd(1).\n");
}
