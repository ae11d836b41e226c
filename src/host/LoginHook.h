// The host's start-up: the login. A marked line in the login script that the user's login
// shell reads runs the boot file C:\AUTOEXEC.BAT through tickwell-cmd, with the drive
// mappings in force when the line was put there; an XDG autostart entry does the same for
// graphical logins. The line stays out of graphical sessions (their display manager may
// read the login script too), so a graphical login is checked once, by the autostart
// entry, and any other login once, by the line.
#pragma once
#include <string>

namespace plat {

constexpr int HookPathMax = 1024;

struct LoginHookInfo {
  char Script[HookPathMax] = {};     // the login script that holds, or would hold, the line
  char Backup[HookPathMax] = {};     // the former script's copy; "" when none was made
  char Autostart[HookPathMax] = {};  // the autostart entry
  char CmdPath[HookPathMax] = {};    // the tickwell-cmd the line runs
  bool InScript = false;             // the line is in Script
  bool HasAutostart = false;         // the entry is there
  bool Changed = false;              // this call changed a file
  char Why[300] = {};                // what went wrong, when a call returns -1
};

// Puts the line in (once: an older line anywhere is replaced) and the autostart entry.
// 0 when both are in place, -1 when not (Why says why; nothing was half written).
int LoginHookOn(LoginHookInfo& Out);
// Takes out exactly the marked line, from every login script that has it, and our
// autostart entry. 0, or -1 when a file could not be changed.
int LoginHookOff(LoginHookInfo& Out);
// Where the line is (or would go) and whether it and the entry are there.
void LoginHookStatus(LoginHookInfo& Out);
// Whether LoginHookOn can do its work: tickwell-cmd is found and the script and the
// autostart folder can be written. 0, or -1 with Why. Changes nothing.
int LoginHookCanDo(LoginHookInfo& Out);

// Test seam: the user's environment as the hook sees it; nullptr for the real one.
struct LoginHookHost {
  std::string Home;        // the home folder
  std::string Shell;       // the login shell's path
  std::string ConfigHome;  // XDG_CONFIG_HOME, "" for ~/.config
  std::string CmdPath;     // tickwell-cmd, "" to find it beside the running program
};
void LoginHookSetHost(const LoginHookHost* Fake);

}  // namespace plat
