#include "host/DailyTimer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "host/HookFiles.h"
#include "platform/dos/HostFile.h"

extern char** environ;

namespace host::hook {

namespace {

const char TimerName[] = "tickwell-check.timer";
const char ServiceName[] = "tickwell-check.service";

bool IsOurs(const std::string& Path) {
  std::string Text;
  return ReadIfThere(Path, Text) == 1 && IsOwnFile(Text);
}

// systemctl --user Args: true when it ran and said yes (exit 0). What it prints goes to
// Out; its complaints (no user instance, no bus) are not the user's business here.
bool UserCtl(const std::string& Systemctl, std::vector<std::string> Args,
             std::string* Out = nullptr) {
  if (Systemctl.empty()) return false;
  Args.insert(Args.begin(), {Systemctl, "--user"});
  std::vector<char*> Argv;
  Argv.reserve(Args.size() + 1);
  for (std::string& A : Args) Argv.push_back(A.data());
  Argv.push_back(nullptr);
  int Pipe[2];
  if (pipe2(Pipe, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t Acts;
  posix_spawn_file_actions_init(&Acts);
  posix_spawn_file_actions_addopen(&Acts, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&Acts, Pipe[1], 1);
  posix_spawn_file_actions_addopen(&Acts, 2, "/dev/null", O_WRONLY, 0);
  pid_t Child = -1;
  const int Err = posix_spawn(&Child, Systemctl.c_str(), &Acts, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Acts);
  close(Pipe[1]);
  std::string Got;
  char Buf[512];
  long N;
  while ((N = plat::ReadSome(Pipe[0], Buf, sizeof Buf)) > 0)
    Got.append(Buf, static_cast<size_t>(N));
  close(Pipe[0]);
  if (Err != 0) return false;
  int Status = 0;
  while (waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
  }
  while (!Got.empty() && (Got.back() == '\n' || Got.back() == ' ')) Got.pop_back();
  if (Out != nullptr) *Out = Got;
  return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

std::string UnitFolder(const std::string& ConfigHome) { return ConfigHome + "/systemd/user"; }

bool LinkIsOurs(const TimerFiles& F) {
  char Buf[PATH_MAX];
  const ssize_t N = readlink(F.Link.c_str(), Buf, sizeof Buf - 1);
  if (N <= 0) return false;
  Buf[N] = '\0';
  const std::string To = Buf;
  return To == F.Timer || To == std::string("../") + TimerName;
}

}  // namespace

TimerFiles TimerFilesIn(const std::string& ConfigHome) {
  const std::string Folder = UnitFolder(ConfigHome);
  return {Folder + "/" + ServiceName, Folder + "/" + TimerName,
          Folder + "/timers.target.wants/" + TimerName};
}

bool DailyTimerCanDo(const std::string& ConfigHome, std::string& Why) {
  if (!plat::CanMakeIn(UnitFolder(ConfigHome) + "/timers.target.wants")) {
    Why = "the folder " + UnitFolder(ConfigHome) + " cannot be written";
    return false;
  }
  // A unit that cannot be read (past the bound, say) cannot be told to be ours, and is
  // never written over.
  const TimerFiles F = TimerFilesIn(ConfigHome);
  for (const std::string& Unit : {F.Service, F.Timer}) {
    std::string Have, Reason;
    if (ReadIfThere(Unit, Have, &Reason) < 0) {
      Why = Unit + " cannot be read (" + Reason + ")";
      return false;
    }
  }
  return true;
}

int DailyTimerOn(const std::string& ConfigHome, const std::string& CmdPath, const DriveSet& Drives,
                 const std::string& Systemctl, const std::string& At, bool& Changed,
                 std::string& Why) {
  const TimerFiles F = TimerFilesIn(ConfigHome);
  for (const std::string& Unit : {F.Service, F.Timer}) {
    std::string Have, Reason;
    const int Got = ReadIfThere(Unit, Have, &Reason);
    if (Got < 0) {
      Why = Unit + " cannot be read (" + Reason + ")";
      return -1;
    }
    if (Got == 1 && !IsOwnFile(Have)) {
      Why = Unit + " is not Tickwell's own; it is left as it is";
      return -1;
    }
  }
  // The folders made for the units are noted in both, so that either tells.
  std::vector<std::string> Made;
  for (const std::string& Unit : {F.Service, F.Timer}) {
    std::string Old;
    if (ReadIfThere(Unit, Old) == 1) Made = Joined(Made, MadeFoldersIn(Old));
  }
  if (!MakeFoldersNoting(plat::FolderOf(F.Link), Made)) {
    Why = "the folder " + plat::FolderOf(F.Link) + " cannot be made";
    return -1;
  }
  // Putting the check in again (an installation, a repair) keeps the time the user chose.
  std::string Time = At;
  if (std::string Old; Time.empty() && ReadIfThere(F.Timer, Old) == 1) Time = TimerTimeIn(Old);
  if (Time.empty()) Time = DefaultTimerTime;
  const std::string Service = ServiceUnit(CmdPath, Drives, Made);
  const std::string Timer = TimerUnit(Made, Time);
  bool Wrote = false;
  for (const auto& [Path, Text] : {std::pair{F.Service, Service}, std::pair{F.Timer, Timer}}) {
    std::string Have;
    if (ReadIfThere(Path, Have) == 1 && Have == Text) continue;
    if (!PutWhole(Path, Text, 0644, true)) {
      Why = Path + " cannot be written";
      return -1;
    }
    Wrote = true;
  }
  if (!LinkIsOurs(F)) {
    unlink(F.Link.c_str());  // a dangling link or one to an older place
    if (symlink(F.Timer.c_str(), F.Link.c_str()) != 0) {
      Why = F.Link + " cannot be made";
      return -1;
    }
    Wrote = true;
  }
  Changed = Changed || Wrote;
  // A user instance that runs now takes the timer at once; else its next start does.
  if (UserCtl(Systemctl, {"daemon-reload"})) UserCtl(Systemctl, {"start", TimerName});
  return 0;
}

int DailyTimerOff(const std::string& ConfigHome, const std::string& Systemctl, bool& Changed,
                  std::vector<std::string>& Made, std::string& Why) {
  const TimerFiles F = TimerFilesIn(ConfigHome);
  const bool Service = IsOurs(F.Service);
  const bool Timer = IsOurs(F.Timer);
  const bool Link = LinkIsOurs(F);
  if (!Service && !Timer && !Link) return 0;
  for (const auto& [Path, Ours] : {std::pair{F.Service, Service}, std::pair{F.Timer, Timer}}) {
    std::string Text;
    if (Ours && ReadIfThere(Path, Text) == 1) Made = Joined(Made, MadeFoldersIn(Text));
  }
  const bool Answers = UserCtl(Systemctl, {"stop", TimerName});
  for (const auto& [Path, Ours] :
       {std::pair{F.Link, Link}, std::pair{F.Timer, Timer}, std::pair{F.Service, Service}}) {
    if (!Ours) continue;
    if (unlink(Path.c_str()) != 0 && errno != ENOENT) {
      Why = Path + " cannot be removed";
      return -1;
    }
    Changed = true;
  }
  if (Answers) UserCtl(Systemctl, {"daemon-reload"});
  return 0;
}

TimerState DailyTimerStatus(const std::string& ConfigHome, const std::string& Systemctl) {
  const TimerFiles F = TimerFilesIn(ConfigHome);
  TimerState S;
  S.Enabled = IsOurs(F.Timer) && IsOurs(F.Service) && LinkIsOurs(F);
  if (std::string Text; S.Enabled && ReadIfThere(F.Timer, Text) == 1) S.At = TimerTimeIn(Text);
  std::string Next;
  S.Answers = UserCtl(Systemctl,
                      {"show", "--property=NextElapseUSecRealtime", "--value", TimerName}, &Next);
  if (S.Answers && !Next.empty() && Next != "n/a") S.NextRun = Next;
  return S;
}

}  // namespace host::hook
