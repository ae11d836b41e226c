#include "cli/Login.h"

#include <cstdio>

#include "cli/Cli.h"
#include "cli/Subcommands.h"
#include "host/Layout.h"
#include "host/LoginCommand.h"

namespace cli {

namespace {

LoginRunner Login = nullptr;

// The line that "on" puts in runs tickwell-cmd: a tickwell without one beside it has no
// login check to put in, take out or show.
int RunRealLogin(const char* Verb) {
  if (host::CmdProgram().empty()) {
    Complain(
        "tickwell-cmd, the command interpreter, is not beside tickwell nor in its "
        "distribution folder");
    return ExitFailed;
  }
  std::fflush(nullptr);
  const int Rc = host::RunLoginCommand(Verb);
  return Rc < 0 ? ExitUsage : Rc;
}

}  // namespace

// login has no option of its own yet. One goes into an array of OptionSpec named in place
// of the {} below (as AddNote.cpp's AddOptions), and CmdLogin reads it with A.Has and
// A.Value; the usage, its help, the completion and the test of the docs follow the spec.

const CommandSpec LoginSpec = {"login",
                               "on|off|status",
                               "the check at every login: put it in, take it out, show it",
                               "tickwell login status",
                               {},
                               Fill::Choice,
                               "on off status",
                               CmdLogin};

void SetLoginRunner(LoginRunner Runner) { Login = Runner; }

int RunLogin(const char* Verb) { return Login ? Login(Verb) : RunRealLogin(Verb); }

int CmdLogin(const Words& Args) {
  ParsedArgs A;
  if (int Rc = ParseArgs(LoginSpec, Args, A); Rc >= 0) return Rc;
  const Words& Verb = A.Operands;
  if (Verb.size() != 1 || (Verb[0] != "on" && Verb[0] != "off" && Verb[0] != "status"))
    return UsageError(LoginSpec, "login takes one of on, off and status");
  // A line without the drive of the installation would run nothing at every login, and
  // quietly: the boot run says nothing of a program it cannot find.
  Installation Inst;
  if (Verb[0] == "on" && FindInstallation(Inst) == Found::Installed && !DriveAnswers(Inst)) {
    Complain(DriveMissingText(Inst));
    return ExitFailed;
  }
  return RunLogin(Verb[0].c_str());
}

}  // namespace cli
