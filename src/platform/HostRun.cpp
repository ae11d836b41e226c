#include "platform/HostRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace plat {

int RunHostProgram(const std::string& HostPath, const std::vector<std::string>& Args) {
  std::vector<std::string> Words{HostPath};
  Words.insert(Words.end(), Args.begin(), Args.end());
  std::vector<char*> Argv;
  for (std::string& W : Words) Argv.push_back(W.data());
  Argv.push_back(nullptr);
  std::fflush(nullptr);

  // While the program runs, a Ctrl-C at the terminal is its own.
  struct sigaction Ignore = {}, OldInt = {}, OldQuit = {};
  Ignore.sa_handler = SIG_IGN;
  sigemptyset(&Ignore.sa_mask);
  sigaction(SIGINT, &Ignore, &OldInt);
  sigaction(SIGQUIT, &Ignore, &OldQuit);
  // Closed by a successful exec: a byte in it says the program never started.
  int ExecFail[2] = {-1, -1};
  if (pipe2(ExecFail, O_CLOEXEC) != 0) ExecFail[0] = ExecFail[1] = -1;

  pid_t Child = fork();
  if (Child == 0) {
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    sigset_t None;
    sigemptyset(&None);
    sigprocmask(SIG_SETMASK, &None, nullptr);
    execv(HostPath.c_str(), Argv.data());
    if (ExecFail[1] >= 0) {
      char One = 1;
      ssize_t Ignored = write(ExecFail[1], &One, 1);
      (void)Ignored;
    }
    _exit(127);
  }
  if (ExecFail[1] >= 0) close(ExecFail[1]);
  bool NotStarted = Child < 0;
  if (ExecFail[0] >= 0) {
    if (Child > 0) {
      char One;
      ssize_t Got;
      do {
        Got = read(ExecFail[0], &One, 1);
      } while (Got < 0 && errno == EINTR);
      NotStarted = NotStarted || Got == 1;
    }
    close(ExecFail[0]);
  }
  int Result = -1;
  if (Child > 0) {
    int Status = 0;
    pid_t W;
    do {
      W = waitpid(Child, &Status, 0);
    } while (W < 0 && errno == EINTR);
    if (W == Child && !NotStarted)
      Result = WIFEXITED(Status) ? WEXITSTATUS(Status)
                                 : (WIFSIGNALED(Status) ? 128 + WTERMSIG(Status) : -1);
  }
  sigaction(SIGINT, &OldInt, nullptr);
  sigaction(SIGQUIT, &OldQuit, nullptr);
  return Result;
}

}  // namespace plat
