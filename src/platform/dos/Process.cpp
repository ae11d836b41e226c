// Host programs: posix_spawn, which tells a program that could not be started from one that
// ran, and the program's standard output carried through a pipe when it is redirected. A
// spawn shares the interpreter's memory until the exec instead of copying its page tables
// as a fork does: the login's chain of programs starts the sooner.
#include "platform/dos/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dos/DosPaths.h"
#include "platform/dos/FolderListings.h"
#include "platform/dos/HostFile.h"

namespace plat {

namespace {

int ScratchFd() {
  const char* Dir = std::getenv("TMPDIR");
  if (Dir == nullptr || Dir[0] != '/') Dir = "/tmp";
  int Fd = open(Dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (Fd >= 0) return Fd;
  std::string Templ = std::string(Dir) + "/tickwell-XXXXXX";
  FatalSignalsHeld Held;  // a kill between the two would leave the name behind
  Fd = mkostemp(Templ.data(), O_CLOEXEC);
  if (Fd >= 0) unlink(Templ.c_str());
  return Fd;
}

// The bytes of In in a file of our own, from its start: the program's standard input.
int InputFdFrom(FILE* In) {
  int Fd = ScratchFd();
  if (Fd < 0) return -1;
  char Buf[16384];
  size_t N;
  while ((N = fread(Buf, 1, sizeof Buf, In)) > 0) {
    if (!WriteAll(Fd, Buf, N)) {
      close(Fd);
      return -1;
    }
  }
  lseek(Fd, 0, SEEK_SET);
  return Fd;
}

struct SavedSignals {
  struct sigaction Int = {};
  struct sigaction Quit = {};
};

void IgnoreTerminalSignals(SavedSignals& Saved) {
  struct sigaction Ignore = {};
  Ignore.sa_handler = SIG_IGN;
  sigemptyset(&Ignore.sa_mask);
  sigaction(SIGINT, &Ignore, &Saved.Int);
  sigaction(SIGQUIT, &Ignore, &Saved.Quit);
}

void RestoreSignals(const SavedSignals& Saved) {
  sigaction(SIGINT, &Saved.Int, nullptr);
  sigaction(SIGQUIT, &Saved.Quit, nullptr);
}

// The program starts with Ctrl-C and Ctrl-\ of its own (the interpreter ignores them while
// it waits) and no signal blocked; its standard input and output are In and Out when given.
struct SpawnSetup {
  posix_spawnattr_t Attr;
  posix_spawn_file_actions_t Files;
  bool Made = false;
  bool Ok = false;
  SpawnSetup(int InFd, int OutFd) {
    if (posix_spawnattr_init(&Attr) != 0) return;
    if (posix_spawn_file_actions_init(&Files) != 0) {
      posix_spawnattr_destroy(&Attr);
      return;
    }
    Made = true;
    sigset_t Dfl, None;
    sigemptyset(&Dfl);
    sigaddset(&Dfl, SIGINT);
    sigaddset(&Dfl, SIGQUIT);
    sigemptyset(&None);
    Ok = posix_spawnattr_setsigdefault(&Attr, &Dfl) == 0 &&
         posix_spawnattr_setsigmask(&Attr, &None) == 0 &&
         posix_spawnattr_setflags(&Attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) == 0 &&
         (InFd < 0 || posix_spawn_file_actions_adddup2(&Files, InFd, 0) == 0) &&
         (OutFd < 0 || posix_spawn_file_actions_adddup2(&Files, OutFd, 1) == 0);
  }
  ~SpawnSetup() {
    if (!Made) return;
    posix_spawn_file_actions_destroy(&Files);
    posix_spawnattr_destroy(&Attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

bool IsHostProgram(const char* DosPath) {
  std::string Host = DosHostPath(DosPath);
  struct stat St {};
  if (Host.empty() || stat(Host.c_str(), &St) != 0 || !S_ISREG(St.st_mode)) return false;
  return access(Host.c_str(), X_OK) == 0;
}

FILE* OpenScratchStream() {
  int Fd = ScratchFd();
  if (Fd < 0) return nullptr;
  FILE* F = fdopen(Fd, "w+b");
  if (F == nullptr) close(Fd);
  return F;
}

ProcRun RunHostProgram(const char* DosPath, const std::vector<std::string>& Args, FILE* In,
                       FILE* Out, ProcOutcome& Outcome) {
  Outcome = ProcOutcome{};
  const std::string HostPath = DosHostPath(DosPath);
  if (HostPath.empty()) return PROC_NOT_STARTED;
  return RunProgramAt(HostPath, Args, In, Out, Outcome);
}

ProcRun RunProgramAt(const std::string& Path, const std::vector<std::string>& Args, FILE* In,
                     FILE* Out, ProcOutcome& Outcome) {
  Outcome = ProcOutcome{};
  std::string HostPath = Path;
  std::vector<std::string> Words = Args;
  std::vector<char*> Argv;
  Argv.push_back(HostPath.data());
  for (std::string& A : Words) Argv.push_back(A.data());
  Argv.push_back(nullptr);

  int InFd = In ? InputFdFrom(In) : -1;
  if (In && InFd < 0) return PROC_NO_MEMORY;
  int OutPipe[2] = {-1, -1};
  if (Out && pipe2(OutPipe, O_CLOEXEC) != 0) {
    if (InFd >= 0) close(InFd);
    return PROC_NO_MEMORY;
  }
  // What was printed before must reach the terminal before the program draws on it.
  fflush(nullptr);
  SavedSignals Saved;
  IgnoreTerminalSignals(Saved);
  pid_t Child = -1;
  int SpawnErr = ENOMEM;
  {
    SpawnSetup Setup(InFd, OutPipe[1]);
    if (Setup.Ok)
      SpawnErr =
          posix_spawn(&Child, HostPath.c_str(), &Setup.Files, &Setup.Attr, Argv.data(), environ);
  }
  if (InFd >= 0) close(InFd);
  if (OutPipe[1] >= 0) close(OutPipe[1]);

  ProcRun Res = PROC_NO_MEMORY;
  if (SpawnErr != 0) {
    // No process, or one whose exec failed (no such file, not a program of this host).
    Res = SpawnErr == ENOMEM || SpawnErr == EAGAIN ? PROC_NO_MEMORY : PROC_NOT_STARTED;
  } else {
    if (OutPipe[0] >= 0) {
      char Buf[16384];
      ssize_t N;
      while ((N = ReadSome(OutPipe[0], Buf, sizeof Buf)) > 0)
        fwrite(Buf, 1, static_cast<size_t>(N), Out);
    }
    int Status = 0;
    pid_t W;
    do W = waitpid(Child, &Status, 0);
    while (W < 0 && errno == EINTR);
    if (W == Child) {
      Res = PROC_RAN;
      if (WIFEXITED(Status)) {
        Outcome.ExitCode = WEXITSTATUS(Status);
      } else if (WIFSIGNALED(Status)) {
        Outcome.ExitCode = 128 + WTERMSIG(Status);
        Outcome.Interrupted = WTERMSIG(Status) == SIGINT;
      } else {
        Outcome.ExitCode = 1;
      }
    }
  }
  if (OutPipe[0] >= 0) close(OutPipe[0]);
  RestoreSignals(Saved);
  // Whatever the program did to the folders, the interpreter looks at them afresh.
  ForgetFolderListings();
  return Res;
}

}  // namespace plat
