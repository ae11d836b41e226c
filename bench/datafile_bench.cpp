// Data-file timings on 32,767 notes: the count the editor makes before every browsing step,
// the quit's compaction and sort, and the sort's order alone for a file in no order.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "datafile/RemSort.h"
#include "datafile_work.h"
#include "dates/DateStr.h"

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

// The order alone, worked out in memory for a file in an order of no rule (as right after
// an import), the quit's case that no pass along the file can take.
static void BM_PlanRemSort_Shuffled(benchmark::State& St) {
  Folder F;
  WriteDataFile(F.Dat(), Shape::Shuffled);
  std::vector<int32_t> Keys, Order(Notes);
  FILE* In = std::fopen(F.Dat().c_str(), "rb");
  RemRecordInfo R;
  while (In && std::fread(&R, sizeof R, 1, In) == 1) Keys.push_back(ConvDayMoToLong(R.Date));
  if (In) std::fclose(In);
  const std::vector<uint8_t> NoneDeleted(Keys.size(), 0);
  for (auto _ : St) {
    PlanRemSort(Keys.data(), NoneDeleted.data(), static_cast<int32_t>(Keys.size()), Order.data());
    benchmark::DoNotOptimize(Order.data());
  }
}
BENCHMARK(BM_PlanRemSort_Shuffled)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
