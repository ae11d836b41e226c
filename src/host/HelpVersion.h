// The one Linux habit kept over the DOS rules for command lines: a program given exactly
// "--help" or "--version" as its only argument says so on standard output and ends with 0,
// before it starts or writes anything. Every other command line is the program's own.
#pragma once

namespace host {

// The exit code when the command line was "--help" (Usage printed) or "--version"
// (Program and the version printed): 0, or 1 when standard output took not all of it.
// -1 for any other command line, which is left to the program.
int AnswerHelpVersion(int Argc, char** Argv, const char* Program, const char* Usage);

// The release of this build, as "1.2.3".
const char* TwVersion();

}  // namespace host
