#!/usr/bin/env bash
# The notice with no desktop: a check with three notices due, where no terminal shows them
# and no session bus is there (so they go out as text on standard output), against a check
# of the same file on a day when none is due, in turn in one run. The same against a
# second TAVOK.EXE, given as the third argument, times another build (one before a change).
#   bench/run-notice.sh BUILD_DIR [runs] [TAVOK.EXE]   (BUILD_DIR configured with -DTW_BENCH=ON)
set -euo pipefail
BUILD=$(cd "${1:?usage: run-notice.sh BUILD_DIR [runs] [TAVOK.EXE]}" && pwd)
RUNS=${2:-30}
TAVOK=${3:-$BUILD/dist/TAVOK.EXE}
PAIR=$BUILD/bench/bench_cmd_pair
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

mkdir -p "$tmp/C/TAVO"
# 100 yearly notes from January to June; three of them on 15 July.
awk 'BEGIN {
  for (i = 0; i < 97; i++) printf "Y %02d/%02d/93 3 Every year, number %d\n", i % 6 + 1, i % 28 + 1, i
  for (i = 0; i < 3; i++) printf "Y 07/15/93 0 Due today, number %d\n", i
}' >"$tmp/notes.txt"
"$BUILD/remdat" write "$tmp/notes.txt" "$tmp/C/TAVO/TAVOK.DAT" >/dev/null
# Three notices as text, and none on the other day.
due=$(env -i PATH=/usr/bin:/bin TICKWELL_DRIVE_C="$tmp/C" TICKWELL_TODAY=1993-07-15 "$TAVOK" CK 'C:\TAVO\' </dev/null | grep -c "Due today" || true)
none=$(env -i PATH=/usr/bin:/bin TICKWELL_DRIVE_C="$tmp/C" TICKWELL_TODAY=1993-08-15 "$TAVOK" CK 'C:\TAVO\' </dev/null | grep -c "Due today" || true)
[ "$due" = 3 ] && [ "$none" = 0 ] || { echo "unexpected notices: $due due, $none on the other day" >&2; exit 1; }
echo "check with three notices due, no session bus (A) against a check with none due (B)"
"$PAIR" "$RUNS" TICKWELL_DRIVE_C="$tmp/C" TICKWELL_TODAY=1993-07-15 "$TAVOK" CK 'C:\TAVO\' \
  --vs TICKWELL_DRIVE_C="$tmp/C" TICKWELL_TODAY=1993-08-15 "$TAVOK" CK 'C:\TAVO\'
