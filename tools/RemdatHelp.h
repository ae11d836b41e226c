// remdat's answer to a lone --help or --version; any other command line is remdat's own.
#pragma once
#include "platform/HelpVersion.h"

inline int AnswerRemdatHelp(int Argc, char** Argv) {
  return plat::AnswerHelpVersion(
      Argc, Argv, "remdat",
      "usage: remdat write NOTES.TXT DATAFILE   make the data file from a list of notes\n"
      "       remdat print DATAFILE             the data file as such a list\n"
      "\n"
      "Exit status: 0 done, 1 a bad line in the list (nothing written), 2 a failure or a\n"
      "wrong command line. The list's form is in tickwell-notes(5).\n");
}
