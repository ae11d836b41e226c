#!/usr/bin/env bash
# The check's marks: a check that marks 1,000 expired one-time notes against a check of the
# same file that marks none (the same notes on a day when none has expired yet), in turn in
# one run, each on a fresh copy of the file put in place before it (not timed). Data files
# of 32,767 and of 2,000 notes, the 1,000 expired ones spread evenly among them.
#   bench/run-marks.sh BUILD_DIR [runs]      (BUILD_DIR configured with -DTW_BENCH=ON)
set -euo pipefail
BUILD=$(cd "${1:?usage: run-marks.sh BUILD_DIR [runs]}" && pwd)
RUNS=${2:-30}
TAVOK=$BUILD/dist/TAVOK.EXE
PAIR=$BUILD/bench/bench_cmd_pair
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for count in 32767 2000; do
  dir=$tmp/n$count
  mkdir -p "$dir/C/TAVO"
  # Yearly notes from January to June, none due on 15 July; every so often a one-time note
  # of the first half of 1993, past on 15 July 1993 and not yet on 15 July 1992.
  awk -v count="$count" 'BEGIN {
    every = int(count / 1000)
    for (i = 0; i < count; i++) {
      m = i % 6 + 1; d = i % 28 + 1
      if (i % every == 0 && n < 1000) { printf "N %02d/%02d/93 3 Once, number %d\n", m, d, i; n++ }
      else printf "Y %02d/%02d/93 3 Every year, number %d\n", m, d, i
    }
  }' >"$dir/notes.txt"
  "$BUILD/remdat" write "$dir/notes.txt" "$dir/TAVOK.DAT.master" >/dev/null
  dat=$dir/C/TAVO/TAVOK.DAT
  cp "$dir/TAVOK.DAT.master" "$dat"
  TICKWELL_DRIVE_C=$dir/C TICKWELL_TODAY=1993-07-15 "$TAVOK" CK 'C:\TAVO\' </dev/null >/dev/null
  marked=$("$BUILD/remdat" print "$dat" | grep -c '^deleted$' || true)
  [ "$marked" = 1000 ] || { echo "the check marked $marked notes, not 1000" >&2; exit 1; }
  echo "$count notes: the check marking 1,000 (A) against the check marking none (B)"
  "$PAIR" "$RUNS" --prep "cp '$dir/TAVOK.DAT.master' '$dat'" \
    TICKWELL_DRIVE_C="$dir/C" TICKWELL_TODAY=1993-07-15 "$TAVOK" CK 'C:\TAVO\' \
    --vs --prep "cp '$dir/TAVOK.DAT.master' '$dat'" \
    TICKWELL_DRIVE_C="$dir/C" TICKWELL_TODAY=1992-07-15 "$TAVOK" CK 'C:\TAVO\'
done
