/*
 * Does the sync's work on the host's files and processes through POSIX calls: it finds the
 * folders, reads and replaces files, lists and removes them, and runs other programs. Failures
 * come back as false, an empty result or a Ran that did not start, and nothing is thrown on
 * purpose or printed. The functions share no state but the process environment, which supplies the
 * folders, PATH and what a started program inherits.
 */
#include "host/SyncPlace.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

extern char** environ;

namespace host::sync {

namespace {

// A variable counts only when it holds an absolute path; an empty or relative one falls back to
// the home folder. With HOME=/home/u and XDG_STATE_HOME=state, StateDir gives
// /home/u/.local/state/tickwell.
std::string BaseDir(const char* Var, const char* UnderHome) {
  const char* Set = std::getenv(Var);
  if (Set != nullptr && Set[0] == '/') return Set;
  const char* Home = std::getenv("HOME");
  return std::string(Home ? Home : "") + "/" + UnderHome;
}

}  // namespace

std::string ConfigDir() { return BaseDir("XDG_CONFIG_HOME", ".config") + "/tickwell"; }
std::string StateDir() { return BaseDir("XDG_STATE_HOME", ".local/state") + "/tickwell"; }
std::string VdirDir() { return BaseDir("XDG_DATA_HOME", ".local/share") + "/tickwell/calendar"; }

bool MakeFolders(const std::string& Path) {
  // Starting at 1 steps over the leading slash: "/a/b" makes "/a", then "/a/b". Folders made here
  // are open to their owner only.
  for (size_t Pos = 1; Pos <= Path.size(); ++Pos) {
    if (Pos != Path.size() && Path[Pos] != '/') continue;
    const std::string Part = Path.substr(0, Pos);
    if (::mkdir(Part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat St {};
  // mkdir reports EEXIST for a plain file too, so the last part is checked to be a folder.
  return ::stat(Path.c_str(), &St) == 0 && S_ISDIR(St.st_mode);
}

bool FileExists(const std::string& Path) {
  struct stat St {};
  return ::stat(Path.c_str(), &St) == 0;
}

bool ReadWhole(const std::string& Path, size_t Max, std::string& Out, bool& TooLarge) {
  TooLarge = false;
  Out.clear();
  FILE* F = std::fopen(Path.c_str(), "rb");
  if (F == nullptr) return false;
  char Buf[65536];
  size_t Got;
  while ((Got = std::fread(Buf, 1, sizeof Buf, F)) > 0) {
    Out.append(Buf, Got);
    // The size is tested after each piece is added, so exactly Max bytes pass, and a refused file
    // leaves Out holding up to one buffer more than Max. The caller must not use Out after false.
    if (Out.size() > Max) {
      TooLarge = true;
      break;
    }
  }
  const bool Ok = !std::ferror(F) && !TooLarge;
  std::fclose(F);
  return Ok;
}

bool WriteWhole(const std::string& Path, const std::string& Bytes, int Mode) {
  const size_t Slash = Path.rfind('/');
  const std::string Folder = Slash == std::string::npos ? "." : Path.substr(0, Slash);
  // The temporary file lies in the target's folder because rename cannot cross file systems.
  // Process 42 writing "/x/a.ics" uses "/x/.tickwell-42-a.ics.tmp", which FilesEnding passes over
  // for its leading dot.
  const std::string Temp = Folder + "/.tickwell-" + std::to_string(::getpid()) + "-" +
                           (Slash == std::string::npos ? Path : Path.substr(Slash + 1)) + ".tmp";
  const int Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, Mode);
  if (Fd < 0) return false;
  size_t Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t N = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += static_cast<size_t>(N);
  }
  // The bytes must reach the disk before the rename, or a crash could leave the new name on an
  // incomplete file. Until the rename succeeds, the old file stays whole.
  const bool Written = Done == Bytes.size() && ::fsync(Fd) == 0;
  if (::close(Fd) != 0 || !Written || ::rename(Temp.c_str(), Path.c_str()) != 0) {
    ::unlink(Temp.c_str());
    return false;
  }
  // Syncing the folder makes the rename itself last through a crash. Its result is not counted,
  // since the new file is already in place.
  const int Dir = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Dir >= 0) {
    ::fsync(Dir);
    ::close(Dir);
  }
  return true;
}

bool RemoveFile(const std::string& Path) { return ::unlink(Path.c_str()) == 0 || errno == ENOENT; }

std::vector<std::string> FilesEnding(const std::string& Folder, const std::string& Ext) {
  std::vector<std::string> Names;
  DIR* D = ::opendir(Folder.c_str());
  if (D == nullptr) return Names;
  while (const dirent* E = ::readdir(D)) {
    const std::string Name = E->d_name;
    // A name no longer than Ext is refused first, which also keeps the subtraction from wrapping
    // below zero.
    if (Name.empty() || Name[0] == '.' || Name.size() <= Ext.size() ||
        Name.compare(Name.size() - Ext.size(), Ext.size(), Ext) != 0)
      continue;
    struct stat St {};
    if (::stat((Folder + "/" + Name).c_str(), &St) == 0 && S_ISREG(St.st_mode))
      Names.push_back(Name);
  }
  ::closedir(D);
  std::sort(Names.begin(), Names.end());
  return Names;
}

std::string FindOnPath(const std::string& Name) {
  const char* Path = std::getenv("PATH");
  std::string All = Path ? Path : "/usr/local/bin:/usr/bin:/bin";
  size_t Start = 0;
  while (Start <= All.size()) {
    size_t End = All.find(':', Start);
    if (End == std::string::npos) End = All.size();
    const std::string Dir = All.substr(Start, End - Start);
    // Empty entries, which a shell takes as the current folder, are passed over.
    if (!Dir.empty()) {
      std::string Full = Dir + "/" + Name;
      if (::access(Full.c_str(), X_OK) == 0) return Full;
    }
    Start = End + 1;
  }
  return "";
}

Ran RunProgram(const std::string& Program, const std::vector<std::string>& Args, bool Interactive) {
  Ran R;
  std::vector<char*> Argv;
  Argv.push_back(const_cast<char*>(Program.c_str()));
  for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
  Argv.push_back(nullptr);
  posix_spawn_file_actions_t Acts;
  posix_spawn_file_actions_init(&Acts);
  FILE* Out = nullptr;
  if (!Interactive) {
    // Output goes to a temporary file and not a pipe, so a program that writes a lot cannot block
    // on a full pipe while this process waits for it to end.
    Out = std::tmpfile();
    if (Out == nullptr) {
      posix_spawn_file_actions_destroy(&Acts);
      return R;
    }
    posix_spawn_file_actions_addopen(&Acts, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&Acts, fileno(Out), 1);
    posix_spawn_file_actions_adddup2(&Acts, fileno(Out), 2);
  }
  pid_t Pid = 0;
  const int Rc = ::posix_spawn(&Pid, Program.c_str(), &Acts, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Acts);
  if (Rc == 0) {
    R.Started = true;
    int St = 0;
    while (::waitpid(Pid, &St, 0) < 0 && errno == EINTR) {
    }
    // A program ended by signal 9 gives 137. Status stays -1 when nothing was started.
    R.Status = WIFEXITED(St) ? WEXITSTATUS(St) : 128 + WTERMSIG(St);
  }
  if (Out != nullptr) {
    // The child wrote through a duplicate of this descriptor and so moved the shared file
    // position; reading has to go back to the start.
    std::rewind(Out);
    char Buf[4096];
    size_t Got;
    while ((Got = std::fread(Buf, 1, sizeof Buf, Out)) > 0) R.Output.append(Buf, Got);
    std::fclose(Out);
  }
  return R;
}

}  // namespace host::sync

namespace host::sync {

bool RemoveTree(const std::string& Path) {
  struct stat St {};
  // lstat does not follow links, so a symlink is itself removed and what it points to stays. A
  // path that is already missing counts as gone.
  if (::lstat(Path.c_str(), &St) != 0) return errno == ENOENT;
  if (!S_ISDIR(St.st_mode)) return ::unlink(Path.c_str()) == 0;
  if (DIR* D = ::opendir(Path.c_str())) {
    // The names are gathered before anything is deleted, as readdir need not give a steady list
    // while entries go.
    std::vector<std::string> Names;
    while (const dirent* E = ::readdir(D)) {
      const std::string Name = E->d_name;
      if (Name != "." && Name != "..") Names.push_back(Name);
    }
    ::closedir(D);
    for (const std::string& Name : Names) RemoveTree(Path + "/" + Name);
  }
  // Results for the entries are not gathered: rmdir fails on a folder that still holds something,
  // and that carries the failure up.
  return ::rmdir(Path.c_str()) == 0;
}

std::string LocalTimeText(long long Seconds) {
  const time_t T = static_cast<time_t>(Seconds);
  struct tm Tm {};
  if (::localtime_r(&T, &Tm) == nullptr) return "";
  char Buf[32];
  std::strftime(Buf, sizeof Buf, "%Y-%m-%d %H:%M", &Tm);
  return Buf;
}

}  // namespace host::sync

namespace host::sync {

void KillPointForTests(const char* Step) {
  const char* At = std::getenv("TICKWELL_SYNC_KILL_AT");
  if (At != nullptr && std::strcmp(At, Step) == 0) ::kill(::getpid(), SIGKILL);
}

}  // namespace host::sync
