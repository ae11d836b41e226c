// The login hook: one marked line in the login script, one XDG autostart entry.
//
// The line is plain POSIX shell, read by sh, dash, bash, ksh and zsh alike:
//
//   case "<checked><session>" in checked*|x11/*|wayland/*|mir/*|//?*) ;; *)
//       export TICKWELL_LOGIN_CHECKED=1; [ ! -x '/abs/tickwell-cmd' ] ||
//       TICKWELL_DRIVE_C='/abs' '/abs/tickwell-cmd' --boot 'C:\AUTOEXEC.BAT';; esac
//       # tickwell-login-check ...
//   (all of it on one line)
//
// A login shell started inside a login that has been checked (a tmux or screen window,
// "su -l" to oneself, "bash -l" typed by hand) inherits TICKWELL_LOGIN_CHECKED and does
// not check again. A program removed without "tickwell login off" makes the line do
// nothing rather than print an error at every login.
//
// The guard: a display manager may read the login script when it starts a graphical
// session, and that session then runs the autostart entry too, so the line stands aside
// whenever the session is graphical (logind's XDG_SESSION_TYPE says x11 or wayland, or,
// where no logind tells, a display is set on a login that is not over ssh). A console, an
// ssh login (even one that forwards a display) or a login shell with no session at all runs
// the line; a graphical login runs only the entry. So each login checks once.
//
// Every file is written whole into a fresh temporary file beside it and renamed into place,
// keeping its mode and owner; a login script that is a symlink (dotfile managers make them)
// keeps its link and the file it points to is replaced.
#include "host/LoginHook.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dos/DosFs.h"
#include "platform/dos/HostFile.h"
#include "host/Layout.h"

namespace plat {

namespace {

const char Marker[] = "# tickwell-login-check: 'tickwell login off' takes this line out";
const char EntryMarker[] = "X-Tickwell-Login-Check=true";
const char BackupSuffix[] = ".tickwell-bak";
const char BootFile[] = "C:\\AUTOEXEC.BAT";

const LoginHookHost* FakeHost = nullptr;

// ===================================================================== the user's host ===

struct HostView {
  std::string Home, Shell, ConfigHome, ZDotDir, CmdPath;
};

std::string EnvText(const char* Name) {
  const char* Val = std::getenv(Name);
  return Val != nullptr ? Val : "";
}

HostView GetHost() {
  HostView V;
  if (FakeHost != nullptr) {
    V.Home = FakeHost->Home;
    V.Shell = FakeHost->Shell;
    V.ConfigHome = FakeHost->ConfigHome;
    V.CmdPath = FakeHost->CmdPath.empty() ? CmdProgram() : FakeHost->CmdPath;
    return V;
  }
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
  while (V.Home.size() > 1 && V.Home.back() == '/') V.Home.pop_back();
  V.ConfigHome = EnvText("XDG_CONFIG_HOME");
  V.ZDotDir = EnvText("ZDOTDIR");
  V.CmdPath = CmdProgram();
  return V;
}

// 1 when read, 0 when there is no such file, -1 when it cannot be read.
// Why, when given, gets the reason a file that is there cannot be read.
int ReadIfThere(const std::string& Path, std::string& Text, std::string* Why = nullptr) {
  std::string Reason;
  bool NoFile = false;
  if (ReadHostOnlyFile(Path, Text, Reason, &NoFile)) return 1;
  if (Why != nullptr) *Why = Reason;
  return NoFile ? 0 : -1;
}

bool PutWhole(const std::string& Path, const std::string& Text, unsigned ModeIfNew,
              bool FollowLink) {
  std::string Why;  // the caller names the file that could not be written
  return ReplaceHostFile(Path, Text, ModeIfNew, FollowLink, Why);
}

bool Exists(const std::string& Path) {
  struct stat St {};
  return lstat(Path.c_str(), &St) == 0;
}

std::string ShellName(const std::string& Shell) {
  size_t Slash = Shell.find_last_of('/');
  std::string Name = Slash == std::string::npos ? Shell : Shell.substr(Slash + 1);
  if (!Name.empty() && Name[0] == '-') Name.erase(0, 1);
  return Name;
}

std::string ZshFolder(const HostView& V) {
  return (!V.ZDotDir.empty() && V.ZDotDir[0] == '/') ? V.ZDotDir : V.Home;
}

// The script the login shell reads: zsh its .zprofile; bash the first of .bash_profile,
// .bash_login and .profile that exists; every other shell .profile.
std::string ScriptFor(const HostView& V) {
  std::string Name = ShellName(V.Shell);
  if (Name == "zsh") return ZshFolder(V) + "/.zprofile";
  if (Name == "bash") {
    for (const char* F : {"/.bash_profile", "/.bash_login"})
      if (Exists(V.Home + F)) return V.Home + F;
  }
  return V.Home + "/.profile";
}

// Every script a line may have been put in (an earlier installation under another shell).
std::vector<std::string> AllScripts(const HostView& V) {
  std::vector<std::string> All = {V.Home + "/.profile", V.Home + "/.bash_profile",
                                  V.Home + "/.bash_login", V.Home + "/.zprofile"};
  if (ZshFolder(V) != V.Home) All.push_back(ZshFolder(V) + "/.zprofile");
  return All;
}

std::string EntryPath(const HostView& V) {
  std::string Config = (!V.ConfigHome.empty() && V.ConfigHome[0] == '/') ? V.ConfigHome
                                                                       : V.Home + "/.config";
  return Config + "/autostart/tickwell.desktop";
}

// ===================================================================== the line ===

// 'text' for the shell; nothing in single quotes is special but the quote itself.
std::string ShQuote(const std::string& Text) {
  std::string Out = "'";
  for (char C : Text) {
    if (C == '\'')
      Out += "'\\''";
    else
      Out += C;
  }
  return Out + "'";
}

// One argument of a desktop entry's Exec key: double-quoted with \ " ` $ escaped, then
// the key's own escapes (\ doubled) and % doubled, which the entry format asks for.
std::string ExecQuote(const std::string& Text) {
  std::string Quoted = "\"";
  for (char C : Text) {
    if (C == '"' || C == '`' || C == '$' || C == '\\') Quoted += '\\';
    Quoted += C;
  }
  Quoted += '"';
  std::string Out;
  for (char C : Quoted) {
    if (C == '\\')
      Out += "\\\\";
    else if (C == '%')
      Out += "%%";
    else
      Out += C;
  }
  return Out;
}

bool FitsOneLine(const std::string& Text) {
  return Text.find_first_of("\r\n") == std::string::npos;
}

// The drive mappings in force now, as absolute host folders: C: always (its default
// folder depends on variables a login may set otherwise), and every other mapped letter.
bool DriveSettings(std::vector<std::string>& Names, std::vector<std::string>& Folders) {
  char Cwd[PATH_MAX];
  for (char L = 'A'; L <= 'Z'; ++L) {
    char Drive[3] = {L, ':', '\0'};
    std::string Folder = DosHostPath(Drive);
    if (Folder.empty()) continue;
    if (Folder[0] != '/') {
      if (getcwd(Cwd, sizeof Cwd) == nullptr) return false;
      Folder = std::string(Cwd) + "/" + Folder;
    }
    Names.push_back(std::string("TICKWELL_DRIVE_") + L);
    Folders.push_back(Folder);
  }
  return true;
}

bool MakeLine(const HostView& V, std::string& Line, std::string& Why) {
  std::vector<std::string> Names, Folders;
  if (!DriveSettings(Names, Folders)) {
    Why = "the current folder cannot be read";
    return false;
  }
  if (!FitsOneLine(V.CmdPath)) {
    Why = "the path of tickwell-cmd holds a line break";
    return false;
  }
  Line = "case \"${TICKWELL_LOGIN_CHECKED:+checked}${XDG_SESSION_TYPE:-}/${SSH_CONNECTION:+ssh}/"
         "${DISPLAY:-}${WAYLAND_DISPLAY:-}\" in checked*|x11/*|wayland/*|mir/*|//?*) ;; *) "
         "export TICKWELL_LOGIN_CHECKED=1; [ ! -x " + ShQuote(V.CmdPath) + " ] ||";
  for (size_t i = 0; i < Names.size(); ++i) {
    if (!FitsOneLine(Folders[i])) {
      Why = "the folder of drive " + Names[i].substr(Names[i].size() - 1) +
            ": holds a line break";
      return false;
    }
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on " " + a string.
    Line += ' ';
    Line += Names[i];
    Line += '=';
    Line += ShQuote(Folders[i]);
  }
  Line += ' ';
  Line += ShQuote(V.CmdPath);
  Line += " --boot ";
  Line += ShQuote(BootFile);
  Line += ";; esac ";
  Line += Marker;
  return true;
}

std::string MakeEntry(const HostView& V) {
  std::vector<std::string> Names, Folders;
  DriveSettings(Names, Folders);  // MakeLine has already seen that it works
  // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) on " " + a string.
  std::string Exec = "Exec=env";
  for (size_t i = 0; i < Names.size(); ++i) {
    Exec += ' ';
    Exec += ExecQuote(Names[i] + "=" + Folders[i]);
  }
  Exec += ' ';
  Exec += ExecQuote(V.CmdPath);
  Exec += " --boot ";
  Exec += ExecQuote(BootFile);
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tickwell reminder check\n"
         "Comment=Shows the reminders that are due, once at every login\n" +
         Exec +
         "\n"
         "Terminal=false\n"
         "NoDisplay=true\n"
         "X-GNOME-Autostart-enabled=true\n" +
         EntryMarker + "\n";
}

bool IsMarkedLine(const std::string& Line) {
  std::string L = Line;
  while (!L.empty() && (L.back() == '\r' || L.back() == ' ' || L.back() == '\t')) L.pop_back();
  size_t N = sizeof Marker - 1;
  return L.size() >= N && L.compare(L.size() - N, N, Marker) == 0;
}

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

void Put(char* Dest, size_t Room, const std::string& Text) {
  snprintf(Dest, Room, "%s", Text.c_str());
}

void Fail(LoginHookInfo& Out, const std::string& Why) { Put(Out.Why, sizeof Out.Why, Why); }

bool EntryIsOurs(const std::string& Path) {
  std::string Text;
  return ReadIfThere(Path, Text) == 1 && Text.find(EntryMarker) != std::string::npos;
}

void FillStatus(const HostView& V, LoginHookInfo& Out) {
  Out = LoginHookInfo{};
  std::string Script = ScriptFor(V);
  Put(Out.CmdPath, sizeof Out.CmdPath, V.CmdPath);
  Put(Out.Autostart, sizeof Out.Autostart, EntryPath(V));
  Out.HasAutostart = EntryIsOurs(EntryPath(V));
  // The line found anywhere counts: an earlier installation may have used another script.
  for (const std::string& S : AllScripts(V)) {
    std::string Text;
    int Count = 0;
    if (ReadIfThere(S, Text) == 1) ReplaceMarked(Text, "", Count);
    if (Count > 0) {
      Script = S;
      Out.InScript = true;
      break;
    }
  }
  Put(Out.Script, sizeof Out.Script, Script);
}

// A login script can be read and replaced as the hook replaces it: its file (a link
// followed) is readable and writable, or not there yet, and both its folder and the folder
// of its backup take new files. Why names the script when not.
bool ScriptCanChange(const std::string& Script, std::string& Why) {
  std::string Target, Text;
  if (!RealTarget(Script, Target)) {
    Why = Script + " is a symlink to nowhere";
    return false;
  }
  std::string Reason;
  if (ReadIfThere(Script, Text, &Reason) < 0) {
    Why = Script + " cannot be read (" + Reason + ")";
    return false;
  }
  if ((Exists(Target) && access(Target.c_str(), R_OK | W_OK) != 0) ||
      !CanMakeIn(FolderOf(Target)) || !CanMakeIn(FolderOf(Script))) {
    Why = Script + " cannot be written";
    return false;
  }
  return true;
}

// Takes the marked lines out of one script; the former script goes to its backup first.
bool TakeOutOf(const std::string& Script, LoginHookInfo& Out) {
  std::string Text;
  int Got = ReadIfThere(Script, Text);
  if (Got == 0) return true;
  if (Got < 0) {
    Fail(Out, Script + " cannot be read");
    return false;
  }
  int Count = 0;
  std::string Rest = ReplaceMarked(Text, "", Count);
  if (Count == 0) return true;
  if (!PutWhole(Script + BackupSuffix, Text, 0600, false) ||
      !PutWhole(Script, Rest, 0644, true)) {
    Fail(Out, Script + " cannot be written");
    return false;
  }
  Put(Out.Script, sizeof Out.Script, Script);
  Put(Out.Backup, sizeof Out.Backup, Script + BackupSuffix);
  Out.Changed = true;
  return true;
}

}  // namespace

// ===================================================================== interface ===

int LoginHookCanDo(LoginHookInfo& Out) {
  HostView V = GetHost();
  FillStatus(V, Out);
  if (V.Home.empty() || V.Home[0] != '/') {
    Fail(Out, "the home folder is not known (HOME is not set)");
    return -1;
  }
  if (V.CmdPath.empty()) {
    Fail(Out, "tickwell-cmd is not beside the running program");
    return -1;
  }
  std::string Script = ScriptFor(V);
  Put(Out.Script, sizeof Out.Script, Script);
  // Every file the hook may change is read and shown changeable first: the installer
  // writes nothing before this answers, and must not stop after the boot file for a
  // script it could not read or write (an older line in another shell's script).
  std::string Why;
  if (!ScriptCanChange(Script, Why)) {
    Fail(Out, Why);
    return -1;
  }
  for (const std::string& S : AllScripts(V)) {
    std::string Text;
    std::string Reason;
    const int Got = S == Script ? 0 : ReadIfThere(S, Text, &Reason);
    int Count = 0;
    if (Got == 1) ReplaceMarked(Text, "", Count);
    if (Got < 0) {
      Fail(Out, S + " cannot be read (" + Reason + ")");
      return -1;
    }
    if (Count > 0 && !ScriptCanChange(S, Why)) {
      Fail(Out, Why);
      return -1;
    }
  }
  if (!CanMakeIn(FolderOf(EntryPath(V)))) {
    Fail(Out, "the autostart folder " + FolderOf(EntryPath(V)) + " cannot be written");
    return -1;
  }
  std::string Entry, Reason;
  if (ReadIfThere(EntryPath(V), Entry, &Reason) < 0) {
    Fail(Out, EntryPath(V) + " cannot be read (" + Reason + ")");
    return -1;
  }
  std::string Line;
  if (!MakeLine(V, Line, Why)) {
    Fail(Out, Why);
    return -1;
  }
  return 0;
}

int LoginHookOn(LoginHookInfo& Out) {
  if (LoginHookCanDo(Out) != 0) return -1;
  HostView V = GetHost();
  std::string Script = ScriptFor(V);
  std::string Line, Why;
  MakeLine(V, Line, Why);

  Put(Out.Script, sizeof Out.Script, Script);
  std::string Text;
  int Got = ReadIfThere(Script, Text);
  if (Got < 0) {
    Fail(Out, Script + " cannot be read");
    return -1;
  }
  // A line already there is updated where it stands; else the line goes at the end.
  int Count = 0;
  std::string Want = ReplaceMarked(Text, Line, Count);
  if (Count == 0) {
    if (!Want.empty() && Want.back() != '\n') Want += '\n';
    Want += Line + "\n";
  }
  if (Want != Text) {
    if (Got == 1) {
      if (!PutWhole(Script + BackupSuffix, Text, 0600, false)) {
        Fail(Out, "the backup " + Script + BackupSuffix + " cannot be written");
        return -1;
      }
      Put(Out.Backup, sizeof Out.Backup, Script + BackupSuffix);
    }
    if (!PutWhole(Script, Want, 0644, true)) {
      Fail(Out, Script + " cannot be written");
      return -1;
    }
    Out.Changed = true;
  }
  Out.InScript = true;

  // One line in all: an older one in another script (another shell, a .bash_profile made
  // since) goes, once the new one is in place.
  LoginHookInfo Other;
  for (const std::string& S : AllScripts(V)) {
    if (S == Script) continue;
    if (!TakeOutOf(S, Other)) {
      Fail(Out, Other.Why);
      return -1;
    }
    Out.Changed = Out.Changed || Other.Changed;
  }

  std::string Entry = EntryPath(V);
  std::string Have;
  if (ReadIfThere(Entry, Have) != 1 || Have != MakeEntry(V)) {
    if (!MakeFolders(FolderOf(Entry)) || !PutWhole(Entry, MakeEntry(V), 0644, true)) {
      Fail(Out, Entry + " cannot be written");
      return -1;
    }
    Out.Changed = true;
  }
  Out.HasAutostart = true;
  return 0;
}

int LoginHookOff(LoginHookInfo& Out) {
  HostView V = GetHost();
  FillStatus(V, Out);
  bool Ok = true;
  for (const std::string& S : AllScripts(V)) Ok = TakeOutOf(S, Out) && Ok;
  Out.InScript = !Ok;
  std::string Entry = EntryPath(V);
  if (EntryIsOurs(Entry)) {
    if (unlink(Entry.c_str()) != 0) {
      Fail(Out, Entry + " cannot be removed");
      return -1;
    }
    Out.Changed = true;
  }
  Out.HasAutostart = false;
  return Ok ? 0 : -1;
}

void LoginHookStatus(LoginHookInfo& Out) { FillStatus(GetHost(), Out); }

void LoginHookSetHost(const LoginHookHost* Fake) { FakeHost = Fake; }

}  // namespace plat
