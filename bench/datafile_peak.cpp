// Peak memory of one data-file operation on 32,767 notes, in a process of its own:
//   bench_datafile_peak count|sorted|reverse
// prints the operation's time and the process's peak resident size.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "datafile/RemSort.h"
#include "datafile_work.h"

using namespace dfbench;

int main(int Argc, char** Argv) {
  std::string What = Argc > 1 ? Argv[1] : "";
  if (What != "count" && What != "sorted" && What != "reverse") {
    std::fprintf(stderr, "usage: bench_datafile_peak count|sorted|reverse\n");
    return 2;
  }
  Folder F;
  WriteDataFile(F.Dat(), What == "reverse"  ? Shape::Reverse
                         : What == "sorted" ? Shape::SortedPlusOne
                                            : Shape::Sorted);
  auto T0 = std::chrono::steady_clock::now();
  bool Ok = What == "count" ? UpDateNumRemRecs() == 0 : CleanUpRemFile() == 1 && SortRemFile() == 0;
  auto T1 = std::chrono::steady_clock::now();
  struct rusage Ru {};
  getrusage(RUSAGE_SELF, &Ru);
  const char* Label = What == "count"    ? "UpDateNumRemRecs"
                      : What == "sorted" ? "CleanUpRemFile+SortRemFile, sorted + 1"
                                         : "CleanUpRemFile+SortRemFile, reverse";
  std::printf("%-42s %8.2f ms   peak RSS %6.2f MB\n", Label,
              std::chrono::duration<double, std::milli>(T1 - T0).count(), Ru.ru_maxrss / 1024.0);
  return Ok ? 0 : 1;
}
