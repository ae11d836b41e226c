/* The floor of a front command that runs one program: start it with posix_spawn, wait for
 * it, and end with its status. Nothing is looked up, read or interpreted first, so a run
 * of this program is what two processes cost at the least.
 *
 *   bench_floor_spawn PROGRAM [ARG ...]      for example TAVOK.EXE CK 'C:\TAVO\'
 */
#include <spawn.h>
#include <stdio.h>
#include <sys/wait.h>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 2) {
    fputs("usage: bench_floor_spawn PROGRAM [ARG ...]\n", stderr);
    return 2;
  }
  pid_t Pid;
  if (posix_spawn(&Pid, argv[1], NULL, NULL, argv + 1, environ) != 0) {
    perror(argv[1]);
    return 127;
  }
  int Status = 0;
  if (waitpid(Pid, &Status, 0) != Pid) return 1;
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}
