/*
 * Works out which startup scripts the login hook concerns. GetHost gathers the user's home, shell
 * and paths into a HostView, and Targets turns that view into a list of scripts, looking at the
 * disk for installed shells and existing bash scripts. Nothing is written here: each entry only
 * says whether the line is wanted there.
 */
#include "host/HookTargets.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "host/HookFiles.h"
#include "host/Layout.h"
#include "host/LoginHook.h"

namespace host::hook {

namespace {

std::string EnvText(const char* Name) {
  const char* Val = std::getenv(Name);
  return Val != nullptr ? Val : "";
}

// Empty and relative entries are passed over, as they would depend on the current folder:
// "/usr/bin::bin:/bin" looks in /usr/bin and /bin only. Gives "" when nothing is found.
std::string OnPath(const std::string& Path, const char* Name) {
  size_t At = 0;
  while (At <= Path.size()) {
    size_t End = Path.find(':', At);
    if (End == std::string::npos) End = Path.size();
    const std::string Dir = Path.substr(At, End - At);
    if (!Dir.empty() && Dir[0] == '/' && IsProgramFile(Dir + "/" + Name)) return Dir + "/" + Name;
    At = End + 1;
  }
  return "";
}

std::string ShellName(const std::string& Shell) {
  size_t Slash = Shell.find_last_of('/');
  std::string Name = Slash == std::string::npos ? Shell : Shell.substr(Slash + 1);
  // A login shell's name may carry a leading dash: "-bash" becomes "bash".
  if (!Name.empty() && Name[0] == '-') Name.erase(0, 1);
  return Name;
}

// The login shell, a program on the PATH, or a shell the host lists as a login shell.
bool ShellInstalled(const HostView& V, const char* Name) {
  if (ShellName(V.Shell) == Name) return true;
  if (!OnPath(V.Path, Name).empty()) return true;
  std::string List;
  if (V.EtcShells.empty() || ReadIfThere(V.EtcShells, List) != 1) return false;
  size_t At = 0;
  while (At < List.size()) {
    size_t End = List.find('\n', At);
    if (End == std::string::npos) End = List.size();
    const std::string Line = List.substr(At, End - At);
    // Being listed is not enough; the program must be there too, so a leftover line does not
    // count.
    if (!Line.empty() && Line[0] == '/' && ShellName(Line) == Name && IsProgramFile(Line))
      return true;
    At = End + 1;
  }
  return false;
}

std::string ZshFolder(const HostView& V) {
  return (!V.ZDotDir.empty() && V.ZDotDir[0] == '/') ? V.ZDotDir : V.Home;
}

}  // namespace

// With Fake, ZDotDir stays empty, and zsh's script is then looked for in Home.
HostView GetHost(const LoginHookHost* Fake) {
  HostView V;
  if (Fake != nullptr) {
    V.Home = Fake->Home;
    V.Shell = Fake->Shell;
    V.Config = Fake->ConfigHome;
    V.CmdPath = Fake->CmdPath.empty() ? CmdProgram() : Fake->CmdPath;
    V.Path = Fake->Path;
    V.EtcShells = Fake->EtcShells;
    V.Systemctl = Fake->Systemctl;
  } else {
    V.Home = EnvText("HOME");
    V.Shell = EnvText("SHELL");
    // The password database only fills in what the environment leaves empty; a HOME that is set
    // wins.
    if (V.Home.empty() || V.Shell.empty()) {
      struct passwd Pw {};
      struct passwd* Found = nullptr;
      char Buf[4096];
      if (getpwuid_r(getuid(), &Pw, Buf, sizeof Buf, &Found) == 0 && Found != nullptr) {
        if (V.Home.empty() && Found->pw_dir != nullptr) V.Home = Found->pw_dir;
        if (V.Shell.empty() && Found->pw_shell != nullptr) V.Shell = Found->pw_shell;
      }
    }
    V.Config = EnvText("XDG_CONFIG_HOME");
    V.ZDotDir = EnvText("ZDOTDIR");
    V.CmdPath = CmdProgram();
    V.Path = EnvText("PATH");
    V.EtcShells = "/etc/shells";
    V.Systemctl = OnPath(V.Path, "systemctl");
  }
  while (V.Home.size() > 1 && V.Home.back() == '/') V.Home.pop_back();
  // A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask.
  if (V.Config.empty() || V.Config[0] != '/') V.Config = V.Home + "/.config";
  return V;
}

std::string FishPath(const HostView& V) { return V.Config + "/fish/conf.d/tickwell.fish"; }

std::string EntryPath(const HostView& V) { return V.Config + "/autostart/tickwell.desktop"; }

// The scripts of the installed shells ("on" puts the line there), then every other script
// a line may have been put in (by an earlier installation, under another shell).
std::vector<Target> Targets(const HostView& V) {
  std::vector<Target> All;
  auto Add = [&All](const std::string& Shell, const std::string& Path, bool Wanted) {
    // The first entry for a path wins. The wanted ones are added first, so a .profile wanted for
    // bash is not turned into an unwanted one by the sweep at the end.
    for (const Target& T : All)
      if (T.Path == Path) return;
    All.push_back({Shell, Path, Wanted});
  };
  const std::string Login = ShellName(V.Shell);
  if (ShellInstalled(V, "bash")) {
    std::string Bash = V.Home + "/.profile";
    for (const char* F : {"/.bash_profile", "/.bash_login"})
      if (Exists(V.Home + F)) {
        Bash = V.Home + F;
        break;
      }
    Add("bash", Bash, true);
  }
  if (ShellInstalled(V, "zsh")) Add("zsh", ZshFolder(V) + "/.zprofile", true);
  const bool Fish = ShellInstalled(V, "fish");
  // Any other login shell, dash or an unknown one, gets .profile. If bash has claimed that path
  // already, Add drops this one.
  if ((Login != "bash" && Login != "zsh" && Login != "fish") || (All.empty() && !Fish))
    Add("sh", V.Home + "/.profile", true);
  if (Fish) Add("fish", FishPath(V), true);
  Add("bash", V.Home + "/.bash_profile", false);
  Add("bash", V.Home + "/.bash_login", false);
  Add("sh", V.Home + "/.profile", false);
  // Listed besides the ZDOTDIR one: the line may date from a time when that variable was not set.
  Add("zsh", V.Home + "/.zprofile", false);
  Add("zsh", ZshFolder(V) + "/.zprofile", false);
  Add("fish", FishPath(V), false);
  return All;
}

}  // namespace host::hook
