// Where the login hook's lines and files go. A shell is installed when it is the login
// shell, or a program of that name is on the PATH or listed in /etc/shells. Bash gets the
// line in the script it reads (the first of .bash_profile, .bash_login and .profile), zsh in
// .zprofile, any other login shell in .profile; fish gets a file of its own in its conf.d.
#pragma once
#include <string>
#include <vector>

namespace host {
struct LoginHookHost;
}

namespace host::hook {

// The user's environment as the hook sees it.
struct HostView {
  std::string Home, Shell, Config, ZDotDir, CmdPath, Path, EtcShells, Systemctl;
};
// The environment of this process and the user's entry in the password database, or Fake's
// when it is given (a test's).
HostView GetHost(const LoginHookHost* Fake);

std::string FishPath(const HostView& V);   // fish's conf.d file, wholly ours
std::string EntryPath(const HostView& V);  // the XDG autostart entry

struct Target {
  std::string Shell, Path;
  bool Wanted = false;
  bool IsFish() const { return Shell == "fish"; }
};

// The scripts of the installed shells ("on" puts the line there), then every other script
// a line may have been put in (by an earlier installation, under another shell).
std::vector<Target> Targets(const HostView& V);

}  // namespace host::hook
