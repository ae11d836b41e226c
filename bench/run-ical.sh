#!/usr/bin/env bash
# iCalendar out and in, as a user runs it: `tickwell export --ics` of 1,000, 10,000 and
# 32,767 notes (to standard output, against cat of the same output, and into a file), the
# import of each export with --replace, and the import of one calendar whose one line is
# 15 MB unfolded. For each: the best time of RUNS runs and the peak memory (the largest
# resident set of tickwell and the calendar program it starts), and calcurse on the same
# calendars beside it when it is installed (apt-get install -y calcurse).
#   bench/run-ical.sh [BUILD_DIR] [runs]
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$SRC/build-bench}
RUNS=${2:-5}
cmake -S "$SRC" -B "$BUILD" -DTW_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j4 --target tickwell tickwell-calendar tavok tavsetup tickwell-cmd \
  starter_data >/dev/null
TW=$BUILD/tickwell
calcurse=$(command -v calcurse || true)
[ -n "$calcurse" ] || echo "note: calcurse is missing (apt-get install -y calcurse); measured without it" >&2

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export LC_ALL=C.UTF-8 TZ=UTC0 HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config
export XDG_DATA_HOME=$tmp/home/.local/share TICKWELL_DRIVE_C=$tmp/C TICKWELL_TODAY=2026-12-20
mkdir -p "$HOME" "$TICKWELL_DRIVE_C"
printf 'cY' | "$TW" install >/dev/null 2>&1

# "SECONDS KB": the best wall time of RUNS runs of the command, its standard output into
# OUT, and the largest resident set of the command and the programs it started, as GNU
# time reports it (a process forked from one as small as time starts small; one forked from
# Python would count Python's pages).
gnu_time=/usr/bin/time
[ -x "$gnu_time" ] || echo "note: GNU time is missing (apt-get install -y time); no memory figures" >&2
measure() {  # OUT COMMAND...
  local out=$1 best kb=0
  shift
  best=$(python3 - "$RUNS" "$out" "$@" <<'PY'
import subprocess, sys, time
runs, out, cmd = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
best = None
for _ in range(runs):
    with open(out, 'wb') as f:
        start = time.perf_counter()
        subprocess.run(cmd, stdout=f, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                       check=True)
        took = time.perf_counter() - start
    best = took if best is None else min(best, took)
print('%.4f' % best)
PY
)
  if [ -x "$gnu_time" ]; then
    kb=$("$gnu_time" -f %M -o "$tmp/kb" "$@" >"$out" 2>/dev/null </dev/null && cat "$tmp/kb")
  fi
  echo "$best $kb"
}

row() {  # WHAT NOTES SECONDS KB [EXTRA]
  printf '%-34s %6s %9.1f %8.1f  %s\n' "$1" "$2" "$(awk -v s="$3" 'BEGIN { print s * 1000 }')" \
    "$(awk -v k="$4" 'BEGIN { print k / 1024 }')" "${5:-}"
}

# The memory of a process that reads a calendar of one event: what every import takes
# whatever its size.
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20270101\r\nSUMMARY:One\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' >"$tmp/one.ics"
read -r _ base_kb < <(measure /dev/null "$TW" import --replace "$tmp/one.ics")
over() {  # KB BYTES: the memory above that base as a multiple of the file's size
  awk -v k="$1" -v b="$base_kb" -v s="$2" 'BEGIN { printf "%.1f", (k - b) * 1024 / s }'
}

printf '%-34s %6s %9s %8s  %s\n' "" notes ms "peak MB" ""
declare -A export_s
for count in 1000 10000 32767; do
  # Yearly and one-time notes of every month, with texts of a usual length.
  awk -v count="$count" 'BEGIN {
    for (i = 0; i < count; i++)
      printf "%s %02d/%02d/%02d %d Note number %d about something to remember\n",
        (i % 3 ? "Y" : "N"), i % 12 + 1, i % 28 + 1, (93 + i % 7) % 100, i % 10, i
  }' >"$tmp/notes.txt"
  "$TW" import --replace "$tmp/notes.txt" >/dev/null
  ics=$tmp/cal$count.ics
  read -r t kb < <(measure "$ics" "$TW" export --ics)
  export_s[$count]=$t
  read -r tcat _ < <(measure "$tmp/cat.out" cat "$ics")
  per=$(awk -v t="$t" -v c="$tcat" -v n="$count" 'BEGIN { printf "%.2f us a note over cat", (t - c) * 1e6 / n }')
  row "export --ics > FILE" "$count" "$t" "$kb" "$per"
  row "cat of that output" "$count" "$tcat" 0
  read -r t kb < <(measure /dev/null "$TW" export --ics "$tmp/into.ics")
  row "export --ics FILE" "$count" "$t" "$kb"
  size=$(stat -c %s "$ics")
  read -r t kb < <(measure /dev/null "$TW" import --replace "$ics")
  row "import --replace FILE.ics" "$count" "$t" "$kb" \
    "$(printf '%.1f MB file; memory %s times it over an import of one event' \
      "$(awk -v s="$size" 'BEGIN { print s / 1048576 }')" "$(over "$kb" "$size")")"
  if [ -n "$calcurse" ]; then
    cc=$tmp/calcurse$count
    rm -rf "$cc" && mkdir -p "$cc"
    read -r t kb < <(measure /dev/null sh -c 'rm -f "$1/apts"; exec "$2" -C "$1" -D "$1" -q -i "$3"' \
      sh "$cc" "$calcurse" "$ics")
    row "calcurse -i FILE.ics" "$count" "$t" "$kb"
    read -r t kb < <(measure "$tmp/cc.ics" "$calcurse" -C "$cc" -D "$cc" --read-only -q --export=ical)
    row "calcurse --export=ical" "$count" "$t" "$kb"
  fi
done

awk -v a="${export_s[1000]}" -v b="${export_s[32767]}" 'BEGIN {
  printf "export --ics: %.2f us for each note beyond the first 1,000\n", (b - a) * 1e6 / 31767 }'

# One event whose description is one line of 15 MB, not folded.
python3 - "$tmp/long.ics" <<'PY'
import sys
with open(sys.argv[1], 'w', newline='') as f:
    f.write('BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\nBEGIN:VEVENT\r\n'
            'UID:long\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:20270601\r\n'
            'SUMMARY:Long\r\nDESCRIPTION:' + 'x' * (15 << 20) + '\r\nEND:VEVENT\r\n'
            'END:VCALENDAR\r\n')
PY
size=$(stat -c %s "$tmp/long.ics")
read -r t kb < <(measure /dev/null "$TW" import --replace "$tmp/long.ics")
row "import of one 15 MB line" 1 "$t" "$kb" "memory $(over "$kb" "$size") times the file's size"
if [ -n "$calcurse" ]; then
  cc=$tmp/calcurse-long
  mkdir -p "$cc"
  read -r t kb < <(measure /dev/null sh -c 'rm -f "$1/apts"; exec "$2" -C "$1" -D "$1" -q -i "$3"' \
    sh "$cc" "$calcurse" "$tmp/long.ics")
  row "calcurse -i of that line" 1 "$t" "$kb"
fi
