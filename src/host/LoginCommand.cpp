#include "host/LoginCommand.h"

#include <cstdio>
#include <cstring>

#include "host/LoginHook.h"
#include "platform/pc/Cp437.h"
#include "platform/term/StdOut.h"

namespace host {

namespace {

// The lines name the login scripts and the autostart entry: they are shown as the presenter
// shows text, wherever they go. They are standard output as a DOS program's is: on the
// terminal, written onto the screen.
void Say(const std::string& Text) {
  const std::string Shown = plat::ShownText(Text, true);
  plat::StdWrite(Shown.data(), Shown.size());
}

// A caller goes on after the command (tickwell's uninstall says more): what the lines wrote
// on the screen is printed now, where a program of its own would have printed it at its end.
int Finished(int Rc) {
  plat::StdShowWritten();
  return Rc;
}

bool Several(const char* Named) { return std::strstr(Named, " and ") != nullptr; }

std::string ScriptsLine(const LoginHookInfo& Info) {
  return std::string(Info.Script) + (Several(Info.Script) ? " run" : " runs") +
         " C:\\AUTOEXEC.BAT at every login on a terminal";
}

void SayEachScript(const LoginHookInfo& Info) {
  for (int i = 0; i < Info.NScripts; ++i) {
    const HookScript& S = Info.Scripts[i];
    char Row[HookPathMax + 80];
    std::snprintf(Row, sizeof Row, "  %-5s %s: %s\n", S.Shell, S.Path,
                  !S.HasLine ? "no line"
                  : S.Wanted ? "the line is in"
                             : "the line is in, though no shell reads it now");
    Say(Row);
  }
}

void SayTimer(const LoginHookInfo& Info) {
  if (!Info.TimerEnabled) {
    Say(std::string("No daily check: ") + Info.Timer + " is not enabled.\n");
    return;
  }
  std::string When;
  if (!Info.UserManager)
    When = "; no systemd user instance answers now, and its next start runs the timer";
  else if (Info.NextRun[0] != '\0')
    When = std::string("; it runs next on ") + Info.NextRun;
  const std::string At = Info.TimerAt[0] != '\0' ? std::string(" at ") + Info.TimerAt : "";
  Say("Every day" + At + ": " + Info.Timer + " is enabled" + When + ".\n");
}

int On(const std::string& At) {
  LoginHookInfo Info;
  if (LoginHookOn(Info, At) != 0) {
    Say(std::string("The login check could not be put in: ") + Info.Why + ".\n");
    return 1;
  }
  Say("The login check is on: " + ScriptsLine(Info) + ", " + Info.Autostart +
      " at every graphical login, and " + Info.Timer + " every day at " + Info.TimerAt + ".\n");
  if (Info.Backup[0] != '\0')
    Say(std::string(Several(Info.Backup) ? "The former scripts are kept as "
                                         : "The former script is kept as ") +
        Info.Backup + ".\n");
  return 0;
}

int Off() {
  LoginHookInfo Info;
  if (LoginHookOff(Info) != 0) {
    Say(std::string("The login check could not be taken out: ") + Info.Why + ".\n");
    return 1;
  }
  Say(Info.Changed ? "The login check is off: the lines in the login scripts, the autostart "
                     "entry and the daily timer are out.\n"
                   : "The login check was not on; nothing was changed.\n");
  return 0;
}

int Status() {
  LoginHookInfo Info;
  LoginHookStatus(Info);
  if (Info.InScript)
    Say("The login check is on: " + ScriptsLine(Info) + ".\n");
  else if (Info.InSomeScript)
    Say("The login check is on for some shells only (tickwell login on puts it in for "
        "every one):\n");
  else
    Say(std::string("The login check is off: no line in ") + Info.Script + ".\n");
  SayEachScript(Info);
  Say(std::string(Info.HasAutostart ? "Graphical logins are checked through "
                                    : "Graphical logins are not checked: no ") +
      Info.Autostart + ".\n");
  SayTimer(Info);
  return 0;
}

}  // namespace

int RunLoginCommand(const std::string& Verb, const std::string& At) {
  if (Verb == "on") return Finished(On(At));
  if (Verb == "off") return Finished(Off());
  if (Verb == "status") return Finished(Status());
  return -1;
}

}  // namespace host
