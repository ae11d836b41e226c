#include "cli/Login.h"

#include <cstdio>

#include "cli/Cli.h"
#include "cli/Subcommands.h"
#include "host/HookTexts.h"
#include "host/Layout.h"
#include "host/LoginCommand.h"

namespace cli {

namespace {

LoginRunner Login = nullptr;

// The line that "on" puts in runs tickwell-cmd: a tickwell without one beside it has no
// login check to put in, take out or show.
int RunRealLogin(const char* Verb, const std::string& At) {
  if (host::CmdProgram().empty()) {
    Complain(
        "tickwell-cmd, the command interpreter, is not beside tickwell nor in its "
        "distribution folder");
    return ExitFailed;
  }
  std::fflush(nullptr);
  const int Rc = host::RunLoginCommand(Verb, At);
  return Rc < 0 ? ExitUsage : Rc;
}

}  // namespace

const OptionDef LoginOptions[] = {
    {"at", "HH:MM", Fill::None, "with on: the time of the daily check (09:00)"},
};

const CommandDef LoginDef = {"login",
                             "on [--at HH:MM]|off|status",
                             "the check at every login and every day (at 09:00\n"
                             "unless --at): put it in, take it out, show it",
                             "tickwell login on --at 07:30",
                             LoginOptions,
                             Fill::Choice,
                             "on off status",
                             CmdLogin};

void SetLoginRunner(LoginRunner Runner) { Login = Runner; }

int RunLogin(const char* Verb, const std::string& At) {
  return Login ? Login(Verb) : RunRealLogin(Verb, At);
}

int CmdLogin(const Words& Args) {
  ParsedArgs A;
  if (int Rc = ParseArgs(LoginDef, Args, A); Rc >= 0) return Rc;
  const Words& Verb = A.Operands;
  if (Verb.size() != 1 || (Verb[0] != "on" && Verb[0] != "off" && Verb[0] != "status"))
    return UsageError(LoginDef, "login takes one of on, off and status");
  std::string At;
  if (A.Has("at") && Verb[0] != "on") return UsageError(LoginDef, "--at goes with on");
  if (A.Has("at") && !host::hook::TimerTimeOf(A.Value("at"), At)) {
    Complain(
        "--at takes the time of day of the daily check, 00:00 to 23:59 (for example "
        "--at 09:00); not \"" +
        A.Value("at") + "\"");
    return ExitUsage;
  }
  // A line without the drive of the installation would run nothing at every login, and
  // quietly: the boot run says nothing of a program it cannot find.
  Installation Inst;
  if (Verb[0] == "on" && FindInstallation(Inst) == Found::Installed && !DriveAnswers(Inst)) {
    Complain(DriveMissingText(Inst));
    return ExitFailed;
  }
  return RunLogin(Verb[0].c_str(), At);
}

}  // namespace cli
