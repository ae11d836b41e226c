#!/usr/bin/env bash
# The reminder check over a data file of 32,767 notes of which none is due, timed in one
# run against reading the file, and against two login-time reminder tools on equivalent
# input: remind (one REM line per note, with its advance notice, a year only for one-time
# notes) and calendar (one line per note). Uses hyperfine when present, else a timing loop.
#   bench/run-check.sh BUILD_DIR [runs]
set -euo pipefail
BUILD=$(cd "${1:?usage: run-check.sh BUILD_DIR [runs]}" && pwd)
RUNS=${2:-20}
TAVOK=$BUILD/dist/TAVOK.EXE
REMDAT=$BUILD/remdat
for tool in remind calendar; do
  command -v "$tool" >/dev/null || {
    echo "$tool is missing: apt-get install -y remind calendar (or bsdmainutils)" >&2
    exit 1
  }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/C/TAVO"
export LC_ALL=C

# Today is 15 July 1993. Yearly notes fall from January to June with up to 9 days of
# notice; one-time notes fall in the first half of 1995. None is due, none has expired, so
# every run judges the same file and writes nothing.
awk 'BEGIN {
  split("Jan Feb Mar Apr May Jun", mon, " ")
  for (i = 0; i < 32767; i++) {
    m = i % 6 + 1; d = i % 28 + 1; n = i % 10; ev = "Note number " i " about something"
    if (i % 3 == 0) {
      printf "N %02d/%02d/95 %d %s\n", m, d, n, ev > "'"$tmp"'/notes.txt"
      printf "REM %d %s 1995 +%d MSG %s\n", d, mon[m], n, ev > "'"$tmp"'/notes.rem"
      printf "%02d/%02d/1995\t%s\n", m, d, ev > "'"$tmp"'/calendar"
    } else {
      printf "Y %02d/%02d/93 %d %s\n", m, d, n, ev > "'"$tmp"'/notes.txt"
      printf "REM %s %d +%d MSG %s\n", mon[m], d, n, ev > "'"$tmp"'/notes.rem"
      printf "%s %d\t%s\n", mon[m], d, ev > "'"$tmp"'/calendar"
    }
  }
}'
"$REMDAT" write "$tmp/notes.txt" "$tmp/C/TAVO/TAVOK.DAT"
dat=$tmp/C/TAVO/TAVOK.DAT
echo "data file: $(wc -c <"$dat") bytes, $(($(wc -c <"$dat") / 115)) records"

# Nothing due: each must print nothing about a note.
out=$(TICKWELL_DRIVE_C=$tmp/C TICKWELL_TODAY=1993-07-15 "$TAVOK" CK 'C:\TAVO\' </dev/null)
[ "$out" = "Checking for reminder notices ..." ] || { echo "unexpected check output: $out" >&2; exit 1; }
[ "$(remind -q "$tmp/notes.rem" 1993-07-15)" = "No reminders." ] || echo "note: remind finds reminders" >&2
# Programs are started directly (no shell or env in between), output to /dev/null, no
# input; TAVOK's drive and date come from the environment, which the other tools ignore.
export TICKWELL_DRIVE_C=$tmp/C TICKWELL_TODAY=1993-07-15
dospath='C:\TAVO\'
check="$TAVOK CK '$dospath'"
readfile="cat $dat"
rem="remind -q $tmp/notes.rem 1993-07-15"
cal="calendar -f $tmp/calendar -t 19930715 -A 7"

if command -v hyperfine >/dev/null; then
  hyperfine -N --warmup 5 --runs "$RUNS" --export-markdown "$tmp/result.md" \
    -n "TAVOK CK" "$check" -n "read the file (cat)" "$readfile" \
    -n remind "$rem" -n calendar "$cal" >&2
  cat "$tmp/result.md"
else
  for name in check readfile rem cal; do
    start=$(date +%s%N)
    for _ in $(seq 1 "$RUNS"); do eval "${!name}" </dev/null >/dev/null; done
    end=$(date +%s%N)
    echo "$name $(((end - start) / RUNS / 1000)) us per run"
  done
fi
