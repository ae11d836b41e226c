// Two commands timed against each other, whole processes from their start to their exit, in
// turn (A B A B ...) so that a machine whose speed drifts moves both alike. Each run may be
// preceded by a preparation that is not timed (a data file put back as it was, say).
//
//   bench_cmd_pair RUNS [--pty] [--prep 'SH-LINE'] [NAME=VALUE ...] PROGRAM [ARG ...]
//                  --vs [--pty] [--prep 'SH-LINE'] [NAME=VALUE ...] PROGRAM [ARG ...]
//                  [--vs ... ]
//
// The programs are started directly (no shell in between) with an environment of their own:
// PATH=/usr/bin:/bin and the NAME=VALUE words given, nothing else, so that nothing of the
// caller's session (a display, a session bus) changes what they do. Standard input is
// /dev/null, standard output and error go to /dev/null; with --pty all three are a new
// terminal of the command's own, in a session of its own (a login as a person meets it),
// whose output is read and dropped until the command and all it started have let go of
// it. The preparation runs through
// /bin/sh -c with the caller's environment. After one untimed run of each, prints the
// median, lowest and highest wall time of A and of B in ms, and the median of the ratios
// A/B taken pair by pair.
//
// With three commands or more, each round runs them all in turn, and the last is the base
// the others add to (a login with an empty profile, say): for each other command, the median
// of what it took more than the base in the same round, and the ratio of what A adds to what
// B adds.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Command {
  bool Pty = false;
  std::string Prep;
  std::vector<std::string> Env = {"PATH=/usr/bin:/bin"};
  std::vector<std::string> Argv;
};

bool Parse(char** Args, int Count, Command& Out) {
  int I = 0;
  if (I < Count && std::strcmp(Args[I], "--pty") == 0) {
    Out.Pty = true;
    ++I;
  }
  if (I + 1 < Count && std::strcmp(Args[I], "--prep") == 0) {
    Out.Prep = Args[I + 1];
    I += 2;
  }
  while (I < Count && std::strchr(Args[I], '=') != nullptr && Args[I][0] != '/' &&
         Args[I][0] != '=')
    Out.Env.emplace_back(Args[I++]);
  for (; I < Count; ++I) Out.Argv.emplace_back(Args[I]);
  return !Out.Argv.empty();
}

std::vector<char*> Pointers(std::vector<std::string>& Words) {
  std::vector<char*> P;
  for (std::string& W : Words) P.push_back(W.data());
  P.push_back(nullptr);
  return P;
}

// Wall seconds of one run of C; negative when it could not be started.
double RunOnce(Command& C) {
  if (!C.Prep.empty() && std::system(C.Prep.c_str()) != 0) {
    std::fprintf(stderr, "the preparation failed: %s\n", C.Prep.c_str());
    std::exit(1);
  }
  posix_spawn_file_actions_t Fa;
  posix_spawn_file_actions_init(&Fa);
  posix_spawnattr_t Attr;
  posix_spawnattr_init(&Attr);
  int Master = -1;
  if (C.Pty) {
    // The terminal opened after setsid is the session's own, as at a login.
    Master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (Master < 0 || grantpt(Master) != 0 || unlockpt(Master) != 0) {
      std::fprintf(stderr, "no terminal could be made for the command\n");
      std::exit(1);
    }
    posix_spawnattr_setflags(&Attr, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_addopen(&Fa, 0, ptsname(Master), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&Fa, 0, 1);
    posix_spawn_file_actions_adddup2(&Fa, 0, 2);
  } else {
    posix_spawn_file_actions_addopen(&Fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&Fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&Fa, 2, "/dev/null", O_WRONLY, 0);
  }
  std::vector<char*> Argv = Pointers(C.Argv);
  std::vector<char*> Envp = Pointers(C.Env);
  const auto Start = std::chrono::steady_clock::now();
  pid_t Pid = -1;
  const int Err = posix_spawn(&Pid, Argv[0], &Fa, &Attr, Argv.data(), Envp.data());
  posix_spawn_file_actions_destroy(&Fa);
  posix_spawnattr_destroy(&Attr);
  if (Err != 0) {
    if (Master >= 0) close(Master);
    return -1;
  }
  if (Master >= 0) {
    char Buf[4096];
    while (read(Master, Buf, sizeof Buf) > 0) {
    }
    close(Master);
  }
  int Status = 0;
  while (waitpid(Pid, &Status, 0) < 0) {
  }
  const auto End = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(End - Start).count();
}

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  const size_t N = V.size();
  return N % 2 == 1 ? V[N / 2] : (V[N / 2 - 1] + V[N / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> Cuts;  // where each command's words start
  Cuts.push_back(2);
  for (int I = 2; I < argc; ++I)
    if (std::strcmp(argv[I], "--vs") == 0) Cuts.push_back(I + 1);
  const int Runs = argc > 1 ? std::atoi(argv[1]) : 0;
  std::vector<Command> Cmds(Cuts.size());
  bool Ok = Runs >= 1 && Cuts.size() >= 2;
  for (size_t C = 0; Ok && C < Cuts.size(); ++C) {
    const int End = C + 1 < Cuts.size() ? Cuts[C + 1] - 1 : argc;
    Ok = Parse(argv + Cuts[C], End - Cuts[C], Cmds[C]);
  }
  if (!Ok) {
    std::fprintf(stderr,
                 "usage: bench_cmd_pair RUNS [--pty] [--prep LINE] [NAME=VALUE ...] PROGRAM "
                 "[ARG ...] --vs [--pty] [--prep LINE] [NAME=VALUE ...] PROGRAM [ARG ...] "
                 "[--vs ...]\n");
    return 2;
  }
  for (Command& C : Cmds) {
    if (RunOnce(C) < 0) {
      std::fprintf(stderr, "a command could not be started\n");
      return 2;
    }
  }
  std::vector<std::vector<double>> T(Cmds.size());
  std::vector<double> Ratio;
  for (int R = 0; R < Runs; ++R) {
    for (size_t C = 0; C < Cmds.size(); ++C) T[C].push_back(RunOnce(Cmds[C]));
    Ratio.push_back(T[0].back() / T[1].back());
  }
  auto Row = [](const std::string& Name, const std::vector<double>& Times) {
    std::printf("%s median %8.3f ms   lowest %8.3f   highest %8.3f\n", Name.c_str(),
                Median(Times) * 1e3, *std::min_element(Times.begin(), Times.end()) * 1e3,
                *std::max_element(Times.begin(), Times.end()) * 1e3);
  };
  for (size_t C = 0; C < Cmds.size(); ++C) Row(std::string(1, static_cast<char>('A' + C)), T[C]);
  if (Cmds.size() == 2) {
    std::printf("ratio A/B (median of the pairs) %.2f\n", Median(Ratio));
    return 0;
  }
  const size_t Base = Cmds.size() - 1;
  std::vector<double> Added(Base);
  for (size_t C = 0; C < Base; ++C) {
    std::vector<double> More;
    for (int R = 0; R < Runs; ++R) More.push_back(T[C][R] - T[Base][R]);
    Added[C] = Median(More);
    std::printf("%c adds to %c (median of the rounds) %8.3f ms\n", static_cast<char>('A' + C),
                static_cast<char>('A' + Base), Added[C] * 1e3);
  }
  std::printf("ratio of what A adds to what B adds %.2f\n", Added[0] / Added[1]);
  return 0;
}
