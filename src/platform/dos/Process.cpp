// Host programs: started by vfork and exec, which tells a program that could not be started
// from one that ran, and the program's standard output carried through a pipe when it is
// redirected. The child shares the interpreter's memory until the exec instead of copying
// its page tables as a fork does, and sets back only the signals the interpreter catches:
// the login's chain of programs starts the sooner.
#include "platform/dos/Process.h"

#include <fcntl.h>
#include <signal.h>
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

void SetTerminalSignals(SavedSignals& Saved, void (*To)(int)) {
  struct sigaction Act = {};
  Act.sa_handler = To;
  sigemptyset(&Act.sa_mask);
  sigaction(SIGINT, &Act, &Saved.Int);
  sigaction(SIGQUIT, &Act, &Saved.Quit);
}

void IgnoreTerminalSignals(SavedSignals& Saved) { SetTerminalSignals(Saved, SIG_IGN); }

void RestoreSignals(const SavedSignals& Saved) {
  sigaction(SIGINT, &Saved.Int, nullptr);
  sigaction(SIGQUIT, &Saved.Quit, nullptr);
}

// The signals a Tickwell process may catch: the platform's handlers (Platform.cpp,
// HangUp.cpp, Teletype.cpp, StreamRanges.cpp) and the terminal library's for SIGTSTP. A
// child made by vfork shares the interpreter's memory until its exec, so a handler must not
// run there: these are set back to their default, and only these; every other signal keeps
// what it had, which a caught one cannot be.
constexpr int CaughtSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGABRT,  SIGBUS, SIGFPE,
                                 SIGSEGV, SIGPIPE, SIGALRM, SIGTERM, SIGWINCH, SIGTSTP};

// What the child does between the vfork and the exec, with every signal blocked: system
// calls only, on what the parent made ready.
struct ChildPlan {
  const char* Path = nullptr;
  char* const* Argv = nullptr;
  int InFd = -1;
  int OutFd = -1;
  volatile int Err = 0;  // the child's errno when it could not start the program
};

// Ctrl-C and Ctrl-\ are the program's own (the interpreter ignores them while it waits);
// a signal ignored before stays ignored, as across any exec.
void DefaultSignals() {
  struct sigaction Dfl {};
  Dfl.sa_handler = SIG_DFL;
  sigemptyset(&Dfl.sa_mask);
  for (int Sig : CaughtSignals) {
    struct sigaction Old {};
    if (sigaction(Sig, &Dfl, &Old) == 0 && Old.sa_handler == SIG_IGN && Sig != SIGINT &&
        Sig != SIGQUIT)
      sigaction(Sig, &Old, nullptr);
  }
}

// A descriptor given as itself loses its close-on-exec flag, as posix_spawn's dup2 does.
bool PutFd(int Fd, int At) {
  if (Fd < 0) return true;
  if (Fd == At) return fcntl(At, F_SETFD, 0) == 0;
  return dup2(Fd, At) == At;
}

[[noreturn]] void StartChild(ChildPlan& Plan) {
  DefaultSignals();
  if (PutFd(Plan.InFd, 0) && PutFd(Plan.OutFd, 1)) {
    sigset_t None;
    sigemptyset(&None);
    sigprocmask(SIG_SETMASK, &None, nullptr);
    execve(Plan.Path, Plan.Argv, environ);
  }
  Plan.Err = errno != 0 ? errno : ENOEXEC;
  _exit(127);
}

// The child, started: its pid, or -1 with Err saying why not (errno's values).
pid_t Spawn(ChildPlan& Plan, int& Err) {
  sigset_t All, Before;
  sigfillset(&All);
  pthread_sigmask(SIG_SETMASK, &All, &Before);
  const pid_t Child = vfork();
  if (Child == 0) StartChild(Plan);
  Err = Child < 0 ? errno : Plan.Err;
  pthread_sigmask(SIG_SETMASK, &Before, nullptr);
  if (Child > 0 && Err != 0) {
    while (waitpid(Child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return -1;
  }
  return Child;
}

ProcRun NotRun(int Err) {
  // No process, or one whose exec failed (no such file, not a program of this host).
  return Err == ENOMEM || Err == EAGAIN ? PROC_NO_MEMORY : PROC_NOT_STARTED;
}

std::vector<char*> ArgvOf(std::string& Path, std::vector<std::string>& Words) {
  std::vector<char*> Argv;
  Argv.push_back(Path.data());
  for (std::string& A : Words) Argv.push_back(A.data());
  Argv.push_back(nullptr);
  return Argv;
}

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
  std::vector<char*> Argv = ArgvOf(HostPath, Words);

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
  ChildPlan Plan;
  Plan.Path = HostPath.c_str();
  Plan.Argv = Argv.data();
  Plan.InFd = InFd;
  Plan.OutFd = OutPipe[1];
  int SpawnErr = 0;
  const pid_t Child = Spawn(Plan, SpawnErr);
  if (InFd >= 0) close(InFd);
  if (OutPipe[1] >= 0) close(OutPipe[1]);

  ProcRun Res = PROC_NO_MEMORY;
  if (Child < 0) {
    Res = NotRun(SpawnErr);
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

ProcRun BecomeProgram(const std::string& Path, const std::vector<std::string>& Args) {
  std::string HostPath = Path;
  std::vector<std::string> Words = Args;
  std::vector<char*> Argv = ArgvOf(HostPath, Words);
  fflush(nullptr);
  // The program starts as RunProgramAt starts it: handlers end with the exec, Ctrl-C and
  // Ctrl-\ are its own even where they were ignored, and no signal is blocked.
  sigset_t All, Before, None;
  sigfillset(&All);
  sigemptyset(&None);
  pthread_sigmask(SIG_SETMASK, &All, &Before);
  SavedSignals Saved;
  SetTerminalSignals(Saved, SIG_DFL);
  pthread_sigmask(SIG_SETMASK, &None, nullptr);
  execv(HostPath.c_str(), Argv.data());
  const int Err = errno;
  pthread_sigmask(SIG_SETMASK, &All, nullptr);
  RestoreSignals(Saved);
  pthread_sigmask(SIG_SETMASK, &Before, nullptr);
  return NotRun(Err);
}

ProgramFile KindOfProgramFile(const char* DosPath, std::string& HostPath) {
  HostPath = DosHostPath(DosPath);
  if (HostPath.empty()) return ProgramFile::NotAProgram;
  struct stat St {};
  bool Known = false;
  const int Fd = open(HostPath.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (Fd >= 0) {
    char Head[2] = {};
    Known = fstat(Fd, &St) == 0;
    const bool Mz = Known && S_ISREG(St.st_mode) && pread(Fd, Head, sizeof Head, 0) == 2 &&
                    Head[0] == 'M' && Head[1] == 'Z';
    close(Fd);
    if (Mz) return ProgramFile::DosProgram;
  }
  // A program this user may run but not read is still one.
  if (!Known && stat(HostPath.c_str(), &St) != 0) return ProgramFile::NotAProgram;
  return S_ISREG(St.st_mode) && access(HostPath.c_str(), X_OK) == 0 ? ProgramFile::HostProgram
                                                                    : ProgramFile::NotAProgram;
}

}  // namespace plat
