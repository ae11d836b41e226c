#!/usr/bin/env bash
# The reminder check over data files of 32,767 and of 100,000 notes of which none is due,
# each timed in one run against reading the same file with cat, and (where installed)
# against two login-time reminder tools on equivalent input: remind (one REM line per note,
# with its advance notice, a year only for one-time notes) and calendar (one line per
# note). Prints the check's time as a ratio to cat's, and, with strace present, the system
# calls of one check. Uses hyperfine when present, else a timing loop.
#   bench/run-check.sh BUILD_DIR [runs] [TAVOK.EXE]
# A third argument times another build of the program on the same files (for example the
# one before a change).
set -euo pipefail
BUILD=$(cd "${1:?usage: run-check.sh BUILD_DIR [runs] [TAVOK.EXE]}" && pwd)
RUNS=${2:-20}
TAVOK=${3:-$BUILD/dist/TAVOK.EXE}
REMDAT=$BUILD/remdat
others=()
for tool in remind calendar; do
  if command -v "$tool" >/dev/null; then others+=("$tool"); else
    echo "note: $tool is missing (apt-get install -y remind calendar); timed without it" >&2
  fi
done
command -v hyperfine >/dev/null ||
  echo "note: hyperfine is missing (apt-get install -y hyperfine); using a timing loop" >&2

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export LC_ALL=C

# Today is 15 July 1993. Yearly notes fall from January to June with up to 9 days of
# notice; one-time notes fall in the first half of 1995. None is due, none has expired, so
# every run judges the same file and writes nothing.
make_notes() {  # COUNT DIR
  mkdir -p "$2/C/TAVO"
  awk -v count="$1" -v dir="$2" 'BEGIN {
    split("Jan Feb Mar Apr May Jun", mon, " ")
    for (i = 0; i < count; i++) {
      m = i % 6 + 1; d = i % 28 + 1; n = i % 10; ev = "Note number " i " about something"
      if (i % 3 == 0) {
        printf "N %02d/%02d/95 %d %s\n", m, d, n, ev > (dir "/notes.txt")
        printf "REM %d %s 1995 +%d MSG %s\n", d, mon[m], n, ev > (dir "/notes.rem")
        printf "%02d/%02d/1995\t%s\n", m, d, ev > (dir "/calendar")
      } else {
        printf "Y %02d/%02d/93 %d %s\n", m, d, n, ev > (dir "/notes.txt")
        printf "REM %s %d +%d MSG %s\n", mon[m], d, n, ev > (dir "/notes.rem")
        printf "%s %d\t%s\n", mon[m], d, ev > (dir "/calendar")
      }
    }
  }'
  "$REMDAT" write "$2/notes.txt" "$2/C/TAVO/TAVOK.DAT"
}

# Mean seconds of one command over RUNS runs (hyperfine's mean, or the loop's).
time_one() {  # NAME COMMAND
  if command -v hyperfine >/dev/null; then
    hyperfine -N --warmup 5 --runs "$RUNS" --export-json "$tmp/t.json" -n "$1" "$2" >/dev/null 2>&1
    sed -n 's/.*"mean": *\([0-9.e+-]*\).*/\1/p' "$tmp/t.json" | head -1
  else
    local start end
    start=$(date +%s%N)
    for _ in $(seq 1 "$RUNS"); do eval "$2" </dev/null >/dev/null; done
    end=$(date +%s%N)
    awk -v ns=$((end - start)) -v n="$RUNS" 'BEGIN { printf "%.6f\n", ns / n / 1e9 }'
  fi
}

dospath='C:\TAVO\'
printf '%-8s %-22s %10s %8s\n' notes program "ms per run" "x cat"
for count in 32767 100000; do
  dir=$tmp/n$count
  make_notes "$count" "$dir"
  dat=$dir/C/TAVO/TAVOK.DAT
  # Nothing due: the check must print nothing about a note.
  out=$(TICKWELL_DRIVE_C=$dir/C TICKWELL_TODAY=1993-07-15 "$TAVOK" CK "$dospath" </dev/null)
  [ "$out" = "Checking for reminder notices ..." ] ||
    { echo "unexpected check output: $out" >&2; exit 1; }
  # Programs are started directly (no shell or env in between), output to /dev/null, no
  # input; TAVOK's drive and date come from the environment, which the other tools ignore.
  export TICKWELL_DRIVE_C=$dir/C TICKWELL_TODAY=1993-07-15
  cat_s=$(time_one "cat" "cat $dat")
  names=("TAVOK CK" "cat")
  cmds=("$TAVOK CK '$dospath'" "")
  for tool in "${others[@]}"; do
    names+=("$tool")
    if [ "$tool" = remind ]; then cmds+=("remind -q $dir/notes.rem 1993-07-15")
    else cmds+=("calendar -f $dir/calendar -t 19930715 -A 7"); fi
  done
  for i in "${!names[@]}"; do
    if [ "${names[$i]}" = cat ]; then s=$cat_s; else s=$(time_one "${names[$i]}" "${cmds[$i]}"); fi
    awk -v c="$count" -v n="${names[$i]}" -v s="$s" -v k="$cat_s" \
      'BEGIN { printf "%-8s %-22s %10.2f %8.2f\n", c, n, s * 1000, s / k }'
  done
  if command -v strace >/dev/null; then
    # Calls of one check, and the bytes its reads and preads brought in.
    strace -f -c -o "$tmp/strace.txt" "$TAVOK" CK "$dospath" </dev/null >/dev/null
    strace -f -e trace=read,pread64 -o "$tmp/reads.txt" "$TAVOK" CK "$dospath" </dev/null >/dev/null
    calls=$(awk '$NF == "total" { print $4 }' "$tmp/strace.txt")
    reads=$(awk '$NF == "read" || $NF == "pread64" { n += $4 } END { print n + 0 }' "$tmp/strace.txt")
    bytes=$(awk -F'= ' '/^[0-9]* *(read|pread64)\(/ { n += $NF } END { printf "%d", n }' "$tmp/reads.txt")
    echo "$count    one check: $calls system calls, $reads of them reads, $bytes bytes read" \
      "(data file $(wc -c <"$dat") bytes)"
  fi
done
