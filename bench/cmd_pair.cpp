// Two commands timed against each other, whole processes from their start to their exit, in
// turn (A B A B ...) so that a machine whose speed drifts moves both alike. Each run may be
// preceded by a preparation that is not timed (a data file put back as it was, say).
//
//   bench_cmd_pair RUNS [--prep 'SH-LINE'] [NAME=VALUE ...] PROGRAM [ARG ...]
//                  --vs [--prep 'SH-LINE'] [NAME=VALUE ...] PROGRAM [ARG ...]
//
// The programs are started directly (no shell in between) with an environment of their own:
// PATH=/usr/bin:/bin and the NAME=VALUE words given, nothing else, so that nothing of the
// caller's session (a display, a session bus) changes what they do. Standard input is
// /dev/null, standard output and error go to /dev/null. The preparation runs through
// /bin/sh -c with the caller's environment. After one untimed run of each, prints the
// median, lowest and highest wall time of A and of B in ms, and the median of the ratios
// A/B taken pair by pair.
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
  std::string Prep;
  std::vector<std::string> Env = {"PATH=/usr/bin:/bin"};
  std::vector<std::string> Argv;
};

bool Parse(char** Args, int Count, Command& Out) {
  int I = 0;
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
  posix_spawn_file_actions_addopen(&Fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&Fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&Fa, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> Argv = Pointers(C.Argv);
  std::vector<char*> Envp = Pointers(C.Env);
  const auto Start = std::chrono::steady_clock::now();
  pid_t Pid = -1;
  const int Err = posix_spawn(&Pid, Argv[0], &Fa, nullptr, Argv.data(), Envp.data());
  posix_spawn_file_actions_destroy(&Fa);
  if (Err != 0) return -1;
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
  int Vs = 0;
  for (int I = 2; I < argc; ++I)
    if (std::strcmp(argv[I], "--vs") == 0) Vs = I;
  Command A, B;
  const int Runs = argc > 1 ? std::atoi(argv[1]) : 0;
  if (Runs < 1 || Vs == 0 || !Parse(argv + 2, Vs - 2, A) ||
      !Parse(argv + Vs + 1, argc - Vs - 1, B)) {
    std::fprintf(stderr,
                 "usage: bench_cmd_pair RUNS [--prep LINE] [NAME=VALUE ...] PROGRAM "
                 "[ARG ...] --vs [--prep LINE] [NAME=VALUE ...] PROGRAM [ARG ...]\n");
    return 2;
  }
  if (RunOnce(A) < 0 || RunOnce(B) < 0) {
    std::fprintf(stderr, "a command could not be started\n");
    return 2;
  }
  std::vector<double> Ta, Tb, Ratio;
  for (int R = 0; R < Runs; ++R) {
    Ta.push_back(RunOnce(A));
    Tb.push_back(RunOnce(B));
    Ratio.push_back(Ta.back() / Tb.back());
  }
  auto Row = [](const char* Name, const std::vector<double>& T) {
    std::printf("%s median %8.3f ms   lowest %8.3f   highest %8.3f\n", Name, Median(T) * 1e3,
                *std::min_element(T.begin(), T.end()) * 1e3,
                *std::max_element(T.begin(), T.end()) * 1e3);
  };
  Row("A", Ta);
  Row("B", Tb);
  std::printf("ratio A/B (median of the pairs) %.2f\n", Median(Ratio));
  return 0;
}
