#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and UndefinedBehavior-
# Sanitizer, every library instrumented) and runs each for a fixed time on its seeds.
# What a run finds goes to BUILD_DIR, never into the seeds; a crash leaves its input there
# as crash-* and stops the script. Prints the edges reached (cov) and executions a second.
#   tests/fuzz/run-fuzz.sh BUILD_DIR [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:?usage: run-fuzz.sh BUILD_DIR [seconds]}
SECONDS_EACH=${2:-20}
jobs=$(nproc 2>/dev/null || echo 2)
targets=(remrecord_fuzz keydecoder_fuzz bootfile_fuzz batchfile_fuzz notetext_fuzz ical_import_fuzz)

cmake -S . -B "$BUILD" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTW_FUZZ=ON -DTW_SANITIZE=ON -DTW_TESTS=OFF -DTW_WERROR="${TW_WERROR:-OFF}" >/dev/null
cmake --build "$BUILD" -j"$jobs" --target "${targets[@]}" >/dev/null

# The targets' own files go to a folder of this run, removed at the end.
export TMPDIR
TMPDIR=$(mktemp -d)
trap 'rm -rf "$TMPDIR"' EXIT
out=$(cd "$BUILD" && pwd)/fuzz-runs
mkdir -p "$out"
# The targets start the sanitizer's symbolizer before they seal themselves against starting
# programs; should it have gone since, a crash report holds bare offsets, named here.
symbolize_offline() {  # log
  grep -q 'Failed to use and restart external symbolizer' "$1" || return 0
  command -v llvm-symbolizer >/dev/null || return 0
  echo "the frames of the report, named offline:" >&2
  sed -n 's/.*(\(\/[^+)]*\)+\(0x[0-9a-f]*\)).*/\1 \2/p' "$1" | while read -r obj off; do
    echo "  $off $(llvm-symbolizer --obj="$obj" "$off" | head -2 | paste -sd ' ')" >&2
  done
}

printf '%-16s %8s %10s %8s\n' target cov exec/s rss
for t in "${targets[@]}"; do
  mkdir -p "$out/$t"
  # A memory ceiling well under libFuzzer's default: a target that grows run after run
  # fails here instead of passing slowly.
  if ! "$BUILD/tests/fuzz/$t" -max_total_time="$SECONDS_EACH" -rss_limit_mb=1024 \
      -timeout=10 -artifact_prefix="$out/" -print_final_stats=1 \
      "$out/$t" "tests/fuzz/corpus/$t" >"$out/$t.log" 2>&1; then
    tail -40 "$out/$t.log" >&2
    symbolize_offline "$out/$t.log"
    echo "fuzz target $t failed; its input is in $out" >&2
    exit 1
  fi
  awk -v t="$t" '/DONE/ { for (i = 1; i <= NF; i++) { if ($i == "cov:") c = $(i + 1);
                    if ($i == "exec/s:") e = $(i + 1); if ($i == "rss:") r = $(i + 1) } }
                 END { printf "%-16s %8s %10s %8s\n", t, c, e, r }' "$out/$t.log"
done
