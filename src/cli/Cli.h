// tickwell, the front command of the Linux user: one command with subcommands that run
// the installed system through the command interpreter and its DOS paths, so that the DOS
// programs stay exactly as they are and the user never types a DOS path into bash.
#pragma once

namespace cli {

constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;  // refused or failed; nothing half-done is left behind
constexpr int ExitUsage = 2;   // a command line tickwell does not know

int RunTickwell(int Argc, char** Argv);  // the exit code
// "help", "--help" or "--version" alone: answered, and the exit code; -1 otherwise.
int AnswerHelp(int Argc, char** Argv);

}  // namespace cli
