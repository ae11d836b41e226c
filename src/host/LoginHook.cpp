// The login hook: a marked line in the login script of each installed shell, fish's conf.d
// file, one XDG autostart entry and the daily timer. HookTexts.cpp says what they run,
// HookTargets.cpp where they go and HookWrites.cpp how each file is changed. A login shell
// started from another (a .bash_profile that sources .profile) does not check twice: the
// line exports TICKWELL_LOGIN_CHECKED.
#include "host/LoginHook.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "host/DailyTimer.h"
#include "host/HookFiles.h"
#include "host/HookTargets.h"
#include "host/HookTexts.h"
#include "host/HookWrites.h"
#include "platform/dos/HostFile.h"

namespace host {

using namespace hook;

namespace {

const LoginHookHost* FakeHost = nullptr;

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
  Put(Out.TimerAt, sizeof Out.TimerAt, Timer.At);
}

}  // namespace

int LoginHookCanDo(LoginHookInfo& Out) {
  HostView V = GetHost(FakeHost);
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
  std::string Why;
  if (!DailyTimerCanDo(V.Config, Why)) {
    Fail(Out, Why);
    return -1;
  }
  DriveSet Drives;
  if (!CurrentDrives(Drives, Why)) {
    Fail(Out, Why);
    return -1;
  }
  return 0;
}

int LoginHookOn(LoginHookInfo& Out, const std::string& At) {
  if (LoginHookCanDo(Out) != 0) return -1;
  const HostView V = GetHost(FakeHost);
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
  if (DailyTimerOn(V.Config, V.CmdPath, Drives, V.Systemctl, At, Changed, Why) != 0)
    return Stop(Why);

  FillStatus(V, Out, false);
  Put(Out.Backup, sizeof Out.Backup, Named(Backups));
  Out.Changed = Changed;
  return 0;
}

int LoginHookOff(LoginHookInfo& Out) {
  const HostView V = GetHost(FakeHost);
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

void LoginHookStatus(LoginHookInfo& Out) { FillStatus(GetHost(FakeHost), Out, true); }

void LoginHookSetHost(const LoginHookHost* Fake) { FakeHost = Fake; }
}  // namespace host
