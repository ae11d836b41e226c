#!/usr/bin/env bash
# Builds the data-file benchmarks and prints their figures: UpDateNumRemRecs, and the quit's
# CleanUpRemFile + SortRemFile on a sorted file with one note appended and on a file in
# reverse order (32,767 notes each), with the peak memory of each in a process of its own.
#   bench/run-datafile.sh [BUILD_DIR]
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$SRC/build-bench}
cmake -S "$SRC" -B "$BUILD" -DTW_BENCH=ON -DTW_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target bench_datafile bench_datafile_peak >/dev/null
"$BUILD/bench/bench_datafile" --benchmark_min_time=0.5s 2>/dev/null ||
  "$BUILD/bench/bench_datafile"
echo
for what in count sorted reverse; do "$BUILD/bench/bench_datafile_peak" "$what"; done
