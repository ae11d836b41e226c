#!/usr/bin/env bash
# The editor's quit after one addition to 32,766 notes (compaction, sorting, the backup:
# bench_quit, one quit to a process, as a user's quit is), against writing the same bytes
# once with fsync (dd conv=fsync into a fresh file on the same disk), the two taken in
# turn in the same run. Prints the medians and their ratio. SHAPE: sorted (the file in
# order before the addition, the default) or shuffled (in an order of no rule, as right
# after an import).
#   bench/run-quit.sh [BUILD_DIR] [runs] [SHAPE]
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$SRC/build-bench}
RUNS=${2:-30}
SHAPE=${3:-sorted}
cmake -S "$SRC" -B "$BUILD" -DTW_BENCH=ON -DTW_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j4 --target bench_quit >/dev/null

# Both in the same folder: bench_quit works in $TMPDIR (or /tmp), and so does dd.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
quits=() dds=()
for ((i = 0; i < RUNS; i++)); do
  read -r ms bytes < <("$BUILD/bench/bench_quit" 1 "$SHAPE")
  quits+=("$ms")
  rm -f "$tmp/dd.out"
  # dd's own figure: from its start of copying to the end of its fsync.
  secs=$(LC_ALL=C dd if=/dev/zero of="$tmp/dd.out" bs=1M count="$bytes" iflag=count_bytes \
    conv=fsync 2>&1 | sed -n 's/.* copied, \([0-9.e-]*\) s.*/\1/p')
  dds+=("$(awk -v s="$secs" 'BEGIN { printf "%.3f", s * 1000 }')")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
mq=$(median "${quits[@]}")
md=$(median "${dds[@]}")
echo "data file after the quit: $bytes bytes, $SHAPE before the addition, runs: $RUNS"
echo "quit after one addition   median $mq ms"
echo "dd conv=fsync, same bytes median $md ms"
awk -v q="$mq" -v d="$md" 'BEGIN { printf "ratio quit / dd: %.2f\n", q / d }'
