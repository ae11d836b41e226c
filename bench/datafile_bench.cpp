// Data-file timings on 32,767 notes: the count the editor makes before every browsing step,
// and the quit's compaction and sort.
#include <benchmark/benchmark.h>

#include "datafile/RemSort.h"
#include "datafile_work.h"

using namespace dfbench;

static void BM_UpDateNumRemRecs(benchmark::State& St) {
  Folder F;
  WriteDataFile(F.Dat(), Shape::Sorted);
  UpDateNumRemRecs();  // the stream stays open, as in the editor
  for (auto _ : St) benchmark::DoNotOptimize(UpDateNumRemRecs());
  if (NoticeFile.NumActiveRecs != Notes) St.SkipWithError("wrong count");
}
BENCHMARK(BM_UpDateNumRemRecs)->Unit(benchmark::kMillisecond);

static void CleanAndSort(benchmark::State& St, Shape S) {
  Folder F;
  for (auto _ : St) {
    St.PauseTiming();
    ResetStoreGlobals();
    std::strcpy(DatPath, "C:\\TAVOK.DAT");
    WriteDataFile(F.Dat(), S);
    St.ResumeTiming();
    if (CleanUpRemFile() != 1 || SortRemFile() != 0) St.SkipWithError("failed");
  }
}
static void BM_CleanSort_SortedPlusOne(benchmark::State& St) {
  CleanAndSort(St, Shape::SortedPlusOne);
}
static void BM_CleanSort_Reverse(benchmark::State& St) { CleanAndSort(St, Shape::Reverse); }
BENCHMARK(BM_CleanSort_SortedPlusOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleanSort_Reverse)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
