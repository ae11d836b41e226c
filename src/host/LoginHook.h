// The host's start-up: the login. A marked line in the login script of each login shell the
// user has (bash, zsh, and fish through its conf.d) runs the boot file C:\AUTOEXEC.BAT
// through tickwell-cmd, with the drive mappings in force when the line was put there, at
// an interactive login on a terminal; an XDG autostart entry does the same for graphical
// logins, and a systemd user timer once a day for a desktop that is never logged out. The
// line stays out of graphical sessions (their display manager may read the login script
// too), so a graphical login is checked once, by the autostart entry, and any other login
// once, by the line.
#pragma once
#include <cstdint>
#include <string>

namespace host {

constexpr int HookPathMax = 1024;
constexpr int HookScriptsMax = 6;

// One login shell's script.
struct HookScript {
  char Shell[8] = {};  // "bash", "zsh", "fish", or "sh" for another login shell
  char Path[HookPathMax] = {};
  bool Wanted = false;  // the shell is installed: "on" puts the line here
  bool HasLine = false;
};

struct LoginHookInfo {
  HookScript Scripts[HookScriptsMax];  // the installed shells' scripts first
  int16_t NScripts = 0;
  char Script[HookPathMax] = {};     // the scripts that hold, or would hold, the line, together
  char Backup[HookPathMax] = {};     // the former scripts' copies this call made; "" when none
  char Autostart[HookPathMax] = {};  // the autostart entry
  char Timer[HookPathMax] = {};      // the daily timer's unit (its service beside it)
  char CmdPath[HookPathMax] = {};    // the tickwell-cmd the line runs
  bool InScript = false;             // the line is in every wanted script
  bool InSomeScript = false;         // the line is in one script at least
  bool HasAutostart = false;         // the entry is there
  bool TimerEnabled = false;         // the timer is there and enabled
  bool UserManager = false;          // a systemd user instance answered
  char NextRun[100] = {};            // then: when the timer runs next, "" when it did not say
  char TimerAt[8] = {};              // the time of day the timer fires, "HH:MM"; "" if unknown
  bool Changed = false;              // this call changed a file
  char Why[300] = {};                // what went wrong, when a call returns -1
};

// Puts the line in every wanted script (once: an older line anywhere else goes), the
// autostart entry and the daily timer, which fires at At ("HH:MM"; "" keeps the time of
// the timer there, 09:00 for a new one). 0 when all are in place, -1 when not (Why says why).
int LoginHookOn(LoginHookInfo& Out, const std::string& At = "");
// Takes out exactly the marked lines, from every login script that has one, our autostart
// entry, fish file and timer, and the files and folders "on" made that are left empty.
// 0, or -1 when a file could not be changed.
int LoginHookOff(LoginHookInfo& Out);
// Where the lines are (or would go) and whether they, the entry and the timer are there.
void LoginHookStatus(LoginHookInfo& Out);
// Whether LoginHookOn can do its work: tickwell-cmd is found and the scripts and the
// folders can be written. 0, or -1 with Why. Changes nothing.
int LoginHookCanDo(LoginHookInfo& Out);

// Test seam: the user's environment as the hook sees it; nullptr for the real one.
struct LoginHookHost {
  std::string Home;        // the home folder
  std::string Shell;       // the login shell's path
  std::string ConfigHome;  // XDG_CONFIG_HOME, "" for ~/.config
  std::string CmdPath;     // tickwell-cmd, "" to find it beside the running program
  std::string Path;        // PATH, where the shells are looked for
  std::string EtcShells;   // the host's list of login shells, "" for none
  std::string Systemctl;   // the systemctl to ask about a user instance, "" for none
};
void LoginHookSetHost(const LoginHookHost* Fake);

}  // namespace host
