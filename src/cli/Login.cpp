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

void SetLoginRunner(LoginRunner Runner) { Login = Runner; }

int RunLogin(const char* Verb) { return Login ? Login(Verb) : RunRealLogin(Verb, ""); }

int CmdLogin(const Words& Given) {
  // on --at HH:MM (or --at=HH:MM): the time of day of the daily timer.
  Words Args;
  std::string At, AtWord;
  bool HasAt = false;
  for (size_t I = 0; I < Given.size(); ++I) {
    if (Given[I] == "--at" && I + 1 < Given.size()) {
      HasAt = true;
      AtWord = Given[++I];
    } else if (Given[I].rfind("--at=", 0) == 0) {
      HasAt = true;
      AtWord = Given[I].substr(5);
    } else {
      Args.push_back(Given[I]);
    }
  }
  if (Args.size() != 1 || (Args[0] != "on" && Args[0] != "off" && Args[0] != "status") ||
      (HasAt && Args[0] != "on")) {
    Complain("usage: tickwell login on [--at HH:MM]|off|status");
    return ExitUsage;
  }
  if (HasAt && !host::hook::TimerTimeOf(AtWord, At)) {
    Complain(
        "--at takes the time of day of the daily check, 00:00 to 23:59 (for example "
        "--at 09:00); not \"" +
        AtWord + "\"");
    return ExitUsage;
  }
  // A line without the drive of the installation would run nothing at every login, and
  // quietly: the boot run says nothing of a program it cannot find.
  Installation Inst;
  if (Args[0] == "on" && FindInstallation(Inst) == Found::Installed && !DriveAnswers(Inst)) {
    Complain(DriveMissingText(Inst));
    return ExitFailed;
  }
  return Login ? Login(Args[0].c_str()) : RunRealLogin(Args[0].c_str(), At);
}

}  // namespace cli
