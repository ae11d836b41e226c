// The login hook: a marked line in the login script of each installed shell, fish's conf.d
// file, one XDG autostart entry and the daily timer (HookTexts.cpp says what they run).
//
// A shell is installed when it is the login shell, or a program of that name is on the
// PATH or listed in /etc/shells. Bash gets the line in the script it reads (the first of
// .bash_profile, .bash_login and .profile), zsh in .zprofile, any other login shell in
// .profile; fish gets a file of its own. A login shell started from another (a
// .bash_profile that sources .profile) does not check twice: the line exports
// TICKWELL_LOGIN_CHECKED.
//
// Every file is written whole into a fresh temporary file beside it and renamed into place,
// keeping its mode and owner; a login script that is a symlink (dotfile managers make them)
// keeps its link and the file it points to is replaced.
//
// What "on" made, "off" takes out: a script keeps the user's former content in its
// .tickwell-bak, written when the line first goes in. A script with no backup, or whose
// backup holds nothing but our lines, was made for the line, and goes when the line goes and
// nothing else is left; a backup goes once the script holds all that it held. The files
// wholly ours (fish's, the entry, the timer) name the folders made for them.
#include "host/LoginHook.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/DailyTimer.h"
#include "host/HookFiles.h"
#include "host/HookTexts.h"
#include "host/Layout.h"
#include "platform/dos/HostFile.h"

namespace host {

using namespace hook;

namespace {

const char BackupSuffix[] = ".tickwell-bak";

const LoginHookHost* FakeHost = nullptr;

// ===================================================================== the user's host ===

struct HostView {
  std::string Home, Shell, Config, ZDotDir, CmdPath, Path, EtcShells, Systemctl;
};

std::string EnvText(const char* Name) {
  const char* Val = std::getenv(Name);
  return Val != nullptr ? Val : "";
}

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

HostView GetHost() {
  HostView V;
  if (FakeHost != nullptr) {
    V.Home = FakeHost->Home;
    V.Shell = FakeHost->Shell;
    V.Config = FakeHost->ConfigHome;
    V.CmdPath = FakeHost->CmdPath.empty() ? CmdProgram() : FakeHost->CmdPath;
    V.Path = FakeHost->Path;
    V.EtcShells = FakeHost->EtcShells;
    V.Systemctl = FakeHost->Systemctl;
  } else {
    V.Home = EnvText("HOME");
    V.Shell = EnvText("SHELL");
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
  if (V.Config.empty() || V.Config[0] != '/') V.Config = V.Home + "/.config";
  return V;
}

std::string ShellName(const std::string& Shell) {
  size_t Slash = Shell.find_last_of('/');
  std::string Name = Slash == std::string::npos ? Shell : Shell.substr(Slash + 1);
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
    if (!Line.empty() && Line[0] == '/' && ShellName(Line) == Name && IsProgramFile(Line))
      return true;
    At = End + 1;
  }
  return false;
}

std::string ZshFolder(const HostView& V) {
  return (!V.ZDotDir.empty() && V.ZDotDir[0] == '/') ? V.ZDotDir : V.Home;
}

std::string FishPath(const HostView& V) { return V.Config + "/fish/conf.d/tickwell.fish"; }

std::string EntryPath(const HostView& V) { return V.Config + "/autostart/tickwell.desktop"; }

struct Target {
  std::string Shell, Path;
  bool Wanted = false;
  bool IsFish() const { return Shell == "fish"; }
};

// The scripts of the installed shells ("on" puts the line there), then every other script
// a line may have been put in (by an earlier installation, under another shell).
std::vector<Target> Targets(const HostView& V) {
  std::vector<Target> All;
  auto Add = [&All](const std::string& Shell, const std::string& Path, bool Wanted) {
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
  if ((Login != "bash" && Login != "zsh" && Login != "fish") || (All.empty() && !Fish))
    Add("sh", V.Home + "/.profile", true);
  if (Fish) Add("fish", FishPath(V), true);
  Add("bash", V.Home + "/.bash_profile", false);
  Add("bash", V.Home + "/.bash_login", false);
  Add("sh", V.Home + "/.profile", false);
  Add("zsh", V.Home + "/.zprofile", false);
  Add("zsh", ZshFolder(V) + "/.zprofile", false);
  Add("fish", FishPath(V), false);
  return All;
}

// ===================================================================== one script ===

// The script with its first marked line replaced by New (taken out when New is empty) and
// any further marked lines taken out; Count says how many there were.
std::string ReplaceMarked(const std::string& Text, const std::string& New, int& Count) {
  std::string Out;
  Count = 0;
  size_t At = 0;
  while (At < Text.size()) {
    size_t End = Text.find('\n', At);
    size_t Next = End == std::string::npos ? Text.size() : End + 1;
    std::string Line = Text.substr(At, (End == std::string::npos ? Text.size() : End) - At);
    if (!IsMarkedLine(Line))
      Out.append(Text, At, Next - At);
    else if (Count++ == 0 && !New.empty())
      Out += New + "\n";
    At = Next;
  }
  return Out;
}

std::string WithoutLines(const std::string& Text) {
  int Count = 0;
  return ReplaceMarked(Text, "", Count);
}

bool HasLine(const Target& T) {
  std::string Text;
  if (ReadIfThere(T.Path, Text) != 1) return false;
  if (T.IsFish()) return IsOwnFile(Text);
  int Count = 0;
  ReplaceMarked(Text, "", Count);
  return Count > 0;
}

void Put(char* Dest, size_t Room, const std::string& Text) {
  snprintf(Dest, Room, "%s", Text.c_str());
}

void Fail(LoginHookInfo& Out, const std::string& Why) { Put(Out.Why, sizeof Out.Why, Why); }

// "a", "a and b", "a, b and c".
std::string Named(const std::vector<std::string>& Names) {
  std::string Out;
  for (size_t i = 0; i < Names.size(); ++i) {
    if (i > 0) Out += i + 1 == Names.size() ? " and " : ", ";
    Out += Names[i];
  }
  return Out;
}

// The line in one script: updated where it stands, else put at the end. The script as the
// user had it is kept as its backup when the line first goes in.
bool PutLineIn(const std::string& Script, const std::string& Line, bool& Changed,
               std::vector<std::string>& Backups, std::string& Why) {
  std::string Text;
  const int Got = ReadIfThere(Script, Text);
  if (Got < 0) {
    Why = Script + " cannot be read";
    return false;
  }
  int Count = 0;
  std::string Want = ReplaceMarked(Text, Line, Count);
  if (Count == 0) {
    if (!Want.empty() && Want.back() != '\n') Want += '\n';
    Want += Line + "\n";
  }
  if (Want == Text) return true;
  if (Got == 1 && Count == 0) {
    if (!PutWhole(Script + BackupSuffix, Text, 0600, false)) {
      Why = "the backup " + Script + BackupSuffix + " cannot be written";
      return false;
    }
    Backups.push_back(Script + BackupSuffix);
  }
  if (!PutWhole(Script, Want, 0644, true)) {
    Why = Script + " cannot be written";
    return false;
  }
  Changed = true;
  return true;
}

// Takes the marked lines out of one script. A script made for the line goes when nothing
// else is left in it, and a backup goes once the script holds all that it held (without our
// lines: none is left holding one).
bool TakeLineOut(const std::string& Script, bool& Changed, std::string& Why) {
  std::string Text;
  const int Got = ReadIfThere(Script, Text);
  if (Got == 0) return true;
  if (Got < 0) {
    Why = Script + " cannot be read";
    return false;
  }
  int Count = 0;
  const std::string Rest = ReplaceMarked(Text, "", Count);
  if (Count == 0) return true;
  const std::string BackupPath = Script + BackupSuffix;
  std::string Backup;
  const int HaveBackup = ReadIfThere(BackupPath, Backup);
  const std::string BackupRest = HaveBackup == 1 ? WithoutLines(Backup) : "";
  // We never make a link: a linked script is the user's (or their dotfile manager's).
  struct stat St {};
  const bool Linked = lstat(Script.c_str(), &St) == 0 && S_ISLNK(St.st_mode);
  const bool MadeForLine =
      !Linked && (HaveBackup == 0 || (BackupRest.empty() && Backup != BackupRest));
  if (Rest.empty() && MadeForLine) {
    if (unlink(Script.c_str()) != 0) {
      Why = Script + " cannot be removed";
      return false;
    }
  } else if (!PutWhole(Script, Rest, 0644, true)) {
    Why = Script + " cannot be written";
    return false;
  }
  Changed = true;
  if (HaveBackup == 1) {
    if (BackupRest == Rest || (Rest.empty() && MadeForLine))
      unlink(BackupPath.c_str());
    else if (BackupRest != Backup)
      PutWhole(BackupPath, BackupRest, 0600, false);
  }
  return true;
}

bool PutFishFile(const HostView& V, const DriveSet& Drives, bool& Changed, std::string& Why) {
  const std::string Path = FishPath(V);
  std::string Have;
  const int Got = ReadIfThere(Path, Have);
  if (Got == 1 && !IsOwnFile(Have)) {
    Why = Path + " is not Tickwell's own; it is left as it is";
    return false;
  }
  std::vector<std::string> Made = Got == 1 ? MadeFoldersIn(Have) : std::vector<std::string>{};
  if (!MakeFoldersNoting(plat::FolderOf(Path), Made)) {
    Why = "the folder " + plat::FolderOf(Path) + " cannot be made";
    return false;
  }
  const std::string Want = FishFile(V.CmdPath, Drives, Path, Made);
  if (Got == 1 && Have == Want) return true;
  if (!PutWhole(Path, Want, 0644, true)) {
    Why = Path + " cannot be written";
    return false;
  }
  Changed = true;
  return true;
}

// A file wholly ours goes, with a note of the folders made for it.
bool RemoveOwnFile(const std::string& Path, bool (*Ours)(const std::string&), bool& Changed,
                   std::vector<std::string>& Made, std::string& Why) {
  std::string Text;
  if (ReadIfThere(Path, Text) != 1 || !Ours(Text)) return true;
  if (unlink(Path.c_str()) != 0) {
    Why = Path + " cannot be removed";
    return false;
  }
  Made = Joined(Made, MadeFoldersIn(Text));
  Changed = true;
  return true;
}

bool EntryIsOurs(const std::string& Text) { return Text.find(EntryMarker) != std::string::npos; }

bool PutEntry(const HostView& V, const DriveSet& Drives, bool& Changed, std::string& Why) {
  const std::string Entry = EntryPath(V);
  std::string Have;
  const int Got = ReadIfThere(Entry, Have);
  std::vector<std::string> Made =
      Got == 1 && EntryIsOurs(Have) ? MadeFoldersIn(Have) : std::vector<std::string>{};
  if (!MakeFoldersNoting(plat::FolderOf(Entry), Made)) {
    Why = Entry + " cannot be written";
    return false;
  }
  const std::string Want = DesktopEntry(V.CmdPath, Drives, Made);
  if (Got == 1 && Have == Want) return true;
  if (!PutWhole(Entry, Want, 0644, true)) {
    Why = Entry + " cannot be written";
    return false;
  }
  Changed = true;
  return true;
}

// ===================================================================== what is there ===

void FillStatus(const HostView& V, LoginHookInfo& Out, bool AskSystemd) {
  Out = LoginHookInfo{};
  Put(Out.CmdPath, sizeof Out.CmdPath, V.CmdPath);
  Put(Out.Autostart, sizeof Out.Autostart, EntryPath(V));
  std::string Entry;
  Out.HasAutostart = ReadIfThere(EntryPath(V), Entry) == 1 && EntryIsOurs(Entry);
  std::vector<std::string> Wanted;
  Out.InScript = true;
  for (const Target& T : Targets(V)) {
    const bool Has = HasLine(T);
    if (!T.Wanted && !Has) continue;
    if (Out.NScripts == HookScriptsMax) break;
    HookScript& S = Out.Scripts[Out.NScripts++];
    Put(S.Shell, sizeof S.Shell, T.Shell);
    Put(S.Path, sizeof S.Path, T.Path);
    S.Wanted = T.Wanted;
    S.HasLine = Has;
    if (T.Wanted) {
      Wanted.push_back(T.Path);
      Out.InScript = Out.InScript && Has;
    }
    Out.InSomeScript = Out.InSomeScript || Has;
  }
  Put(Out.Script, sizeof Out.Script, Named(Wanted));
  Put(Out.Timer, sizeof Out.Timer, TimerFilesIn(V.Config).Timer);
  const TimerState Timer = DailyTimerStatus(V.Config, AskSystemd ? V.Systemctl : "");
  Out.TimerEnabled = Timer.Enabled;
  Out.UserManager = Timer.Answers;
  Put(Out.NextRun, sizeof Out.NextRun, Timer.NextRun);
}

}  // namespace

// ===================================================================== interface ===

int LoginHookCanDo(LoginHookInfo& Out) {
  HostView V = GetHost();
  FillStatus(V, Out, false);
  if (V.Home.empty() || V.Home[0] != '/') {
    Fail(Out, "the home folder is not known (HOME is not set)");
    return -1;
  }
  if (V.CmdPath.empty()) {
    Fail(Out, "tickwell-cmd is not beside the running program");
    return -1;
  }
  if (V.CmdPath.find_first_of("\r\n") != std::string::npos) {
    Fail(Out, "the path of tickwell-cmd holds a line break");
    return -1;
  }
  // Every file the hook may change is read and shown changeable first: the installer
  // writes nothing before this answers, and must not stop after the boot file for a
  // script it could not read or write (an older line in another shell's script).
  for (const Target& T : Targets(V)) {
    std::string Text, Why;
    const int Got = ReadIfThere(T.Path, Text, &Why);
    if (Got < 0) {
      Fail(Out, T.Path + " cannot be read (" + Why + ")");
      return -1;
    }
    if (!T.Wanted && !(Got == 1 && HasLine(T))) continue;
    std::string Real;
    if (!plat::RealTarget(T.Path, Real)) {
      Fail(Out, T.Path + " is a symlink to nowhere");
      return -1;
    }
    if ((Exists(Real) && access(Real.c_str(), R_OK | W_OK) != 0) ||
        !plat::CanMakeIn(plat::FolderOf(Real)) || !plat::CanMakeIn(plat::FolderOf(T.Path))) {
      Fail(Out, T.Path + " cannot be written");
      return -1;
    }
  }
  if (!plat::CanMakeIn(plat::FolderOf(EntryPath(V)))) {
    Fail(Out, "the autostart folder " + plat::FolderOf(EntryPath(V)) + " cannot be written");
    return -1;
  }
  {
    std::string Entry, Why;
    if (ReadIfThere(EntryPath(V), Entry, &Why) < 0) {
      Fail(Out, EntryPath(V) + " cannot be read (" + Why + ")");
      return -1;
    }
  }
  if (!DailyTimerCanDo(V.Config)) {
    Fail(Out, "the folder " + V.Config + "/systemd/user cannot be written");
    return -1;
  }
  DriveSet Drives;
  std::string Why;
  if (!CurrentDrives(Drives, Why)) {
    Fail(Out, Why);
    return -1;
  }
  return 0;
}

int LoginHookOn(LoginHookInfo& Out) {
  if (LoginHookCanDo(Out) != 0) return -1;
  const HostView V = GetHost();
  DriveSet Drives;
  std::string Why;
  CurrentDrives(Drives, Why);
  bool Changed = false;
  std::vector<std::string> Backups;
  auto Stop = [&Out](const std::string& Text) {
    Fail(Out, Text);
    return -1;
  };

  const std::vector<Target> All = Targets(V);
  for (const Target& T : All) {
    if (!T.Wanted) continue;
    const bool Ok =
        T.IsFish() ? PutFishFile(V, Drives, Changed, Why)
                   : PutLineIn(T.Path, ShLine(V.CmdPath, Drives, T.Path), Changed, Backups, Why);
    if (!Ok) return Stop(Why);
  }
  // One line a shell: an older one in a script no shell reads now (another login shell,
  // a .bash_profile made since) goes, once the new ones are in place.
  for (const Target& T : All) {
    if (T.Wanted || T.IsFish()) continue;
    if (!TakeLineOut(T.Path, Changed, Why)) return Stop(Why);
  }
  if (!PutEntry(V, Drives, Changed, Why)) return Stop(Why);
  if (DailyTimerOn(V.Config, V.CmdPath, Drives, V.Systemctl, Changed, Why) != 0) return Stop(Why);

  FillStatus(V, Out, false);
  Put(Out.Backup, sizeof Out.Backup, Named(Backups));
  Out.Changed = Changed;
  return 0;
}

int LoginHookOff(LoginHookInfo& Out) {
  const HostView V = GetHost();
  bool Changed = false;
  bool Ok = true;
  std::string Why, Failed;
  std::vector<std::string> Made;
  for (const Target& T : Targets(V)) {
    const bool Done = T.IsFish() ? RemoveOwnFile(T.Path, IsOwnFile, Changed, Made, Why)
                                 : TakeLineOut(T.Path, Changed, Why);
    if (!Done) {
      Ok = false;
      Failed = Why;
    }
  }
  if (!RemoveOwnFile(EntryPath(V), EntryIsOurs, Changed, Made, Why)) {
    Ok = false;
    Failed = Why;
  }
  if (DailyTimerOff(V.Config, V.Systemctl, Changed, Made, Why) != 0) {
    Ok = false;
    Failed = Why;
  }
  RemoveEmptyFolders(Made);
  FillStatus(V, Out, false);
  Out.Changed = Changed;
  if (Ok) return 0;
  Fail(Out, Failed);
  return -1;
}

void LoginHookStatus(LoginHookInfo& Out) { FillStatus(GetHost(), Out, true); }

void LoginHookSetHost(const LoginHookHost* Fake) { FakeHost = Fake; }

}  // namespace host
