// TAVOK.EXE's answer to a lone --help or --version; any other command line is TAVOK's own.
#pragma once
#include "platform/HelpVersion.h"

inline int AnswerTavokHelp(int Argc, char** Argv) {
  return plat::AnswerHelpVersion(
      Argc, Argv, "TAVOK.EXE",
      "usage: TAVOK.EXE CK 'DIR\\'       check for due reminders (for example 'C:\\TAVO\\')\n"
      "       TAVOK.EXE ADDDEL 'DIR\\'   open the reminder editor\n"
      "\n"
      "DIR is the program folder as a DOS path, with its trailing backslash; quote it, so\n"
      "that the shell leaves the backslashes alone. The notes are DIR\\TAVOK.DAT.\n"
      "Exit status: 0 after a check or an editor run, 99 when start-up refuses.\n"
      "Most users run `tickwell check` and `tickwell edit` instead; see tickwell(1).\n");
}
