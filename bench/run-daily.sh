#!/usr/bin/env bash
# The daily commands on a data file of 32,767 notes (32,766 for the writers, which add one),
# each against what the machine needs at least for the same bytes, in turn in one run:
#   upcoming 14, search, due and the text export against cat of the data file;
#   add, the import of a one-note text list, change and remove against dd conv=fsync of the
#   bytes they write into a fresh file beside it (the data file put back before each run,
#   untimed).
# The installation is made by TAVSETUP.EXE in a folder of the run's own (home and drive C:).
#   bench/run-daily.sh BUILD_DIR [runs] [notes]   (BUILD_DIR configured with -DTW_BENCH=ON)
set -euo pipefail
BUILD=$(cd "${1:?usage: run-daily.sh BUILD_DIR [runs] [notes]}" && pwd)
RUNS=${2:-30}
NOTES=${3:-32767}
# Both sides of every pair on one core (the last), where taskset is there: a move of one
# run to another core would fall on one side alone.
PAIR=("$BUILD/bench/bench_cmd_pair")
command -v taskset >/dev/null && PAIR=(taskset -c "$(($(nproc) - 1))" "${PAIR[@]}")

# shellcheck source=bench/install.bash
. "$(dirname "$0")/install.bash"
bench_install "$BUILD"
dat=$tmp/C/TAVO/TAVOK.DAT

# Records of 115 bytes in month and day order, yearly, a week's notice.
records() {
  python3 - "$1" <<'PY'
import sys
n = int(sys.argv[1]); out = bytearray()
for i in range(n):
    mo = 1 + i * 12 // n; day = 1 + (i * 28 * 12 // n) % 28
    rec = bytearray(115)
    rec[11:20] = b"%02d/%02d/93\0" % (mo, day)
    ev = b"Note number %d about something" % i
    rec[20:20 + len(ev)] = ev
    rec[100:102] = b"7\0"; rec[104:106] = b"Y\0"
    out += rec
sys.stdout.buffer.write(out)
PY
}
records "$NOTES" >"$tmp/full.dat"
records $((NOTES - 1)) >"$tmp/less.dat"
printf 'Y 12/29/93 7 A note added by the bench\n' >"$tmp/one.txt"
env=(TICKWELL_TODAY=1993-08-20 "TICKWELL_DRIVE_C=$tmp/C" "HOME=$tmp/home")

cp "$tmp/full.dat" "$dat"
# The set-up's files written back before anything is timed: their write-back would
# otherwise fall into the first figures.
sync
for cmd in "upcoming 14" "search number 3276" "due" "export"; do
  echo "tickwell $cmd (A) against cat of the data file (B), $NOTES notes"
  # shellcheck disable=SC2086
  "${PAIR[@]}" "$RUNS" "${env[@]}" "$BUILD/tickwell" $cmd --vs /bin/cat "$dat" || true
done

put_back="cp '$tmp/less.dat' '$dat' && rm -f '$tmp/C/TAVO/TAVOK.BAK' '$tmp/dd.out'"
echo "tickwell add (A) against dd conv=fsync of the same bytes (B), $((NOTES - 1)) notes"
"${PAIR[@]}" "$RUNS" --prep "$put_back" "${env[@]}" "$BUILD/tickwell" add 12/29 "A note added" \
  --vs --prep "$put_back" /bin/dd if="$tmp/full.dat" of="$tmp/dd.out" bs=1M conv=fsync status=none
echo "tickwell import of one note (A) against dd conv=fsync of the same bytes (B)"
"${PAIR[@]}" "$RUNS" --prep "$put_back" "${env[@]}" "$BUILD/tickwell" import "$tmp/one.txt" \
  --vs --prep "$put_back" /bin/dd if="$tmp/full.dat" of="$tmp/dd.out" bs=1M conv=fsync status=none
echo "tickwell change of one note's text (A) against dd conv=fsync of the same bytes (B)"
"${PAIR[@]}" "$RUNS" --prep "$put_back" "${env[@]}" "$BUILD/tickwell" change "number 12345 " \
  --text "Changed by the bench" \
  --vs --prep "$put_back" /bin/dd if="$tmp/less.dat" of="$tmp/dd.out" bs=1M conv=fsync status=none
echo "tickwell remove of one note (A) against dd conv=fsync of the same bytes (B)"
"${PAIR[@]}" "$RUNS" --prep "$put_back" "${env[@]}" "$BUILD/tickwell" remove "number 12346 " --yes \
  --vs --prep "$put_back" /bin/dd if="$tmp/less.dat" of="$tmp/dd.out" bs=1M conv=fsync status=none
