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

void SetLoginRunner(LoginRunner Runner) { Login = Runner; }

int RunLogin(const char* Verb) { return Login ? Login(Verb) : RunRealLogin(Verb); }

int CmdLogin(const Words& Args) {
  if (Args.size() != 1 || (Args[0] != "on" && Args[0] != "off" && Args[0] != "status")) {
    Complain("usage: tickwell login on|off|status");
    return ExitUsage;
  }
  // A line without the drive of the installation would run nothing at every login, and
  // quietly: the boot run says nothing of a program it cannot find.
  Installation Inst;
  if (Args[0] == "on" && FindInstallation(Inst) == Found::Installed && !DriveAnswers(Inst)) {
    Complain(DriveMissingText(Inst));
    return ExitFailed;
  }
  return RunLogin(Args[0].c_str());
}

}  // namespace cli
