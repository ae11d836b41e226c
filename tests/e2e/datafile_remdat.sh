#!/usr/bin/env bash
# The data-file tool as a user and the build use it: the starting data file, a list printed
# and written back byte for byte (bytes behind terminators, deleted records, a fragment),
# bad lines refused with their numbers and nothing written, and a check on the starting
# data file right after installation.
set -uo pipefail
source "$(dirname "$0")/support/testlib.bash" "$@"
REMDAT=$BUILD/remdat
TAVOK=$BUILD/dist/TAVOK.EXE
export LC_ALL=C

# The starting data file: whole records, yearly notes, New Year's Day among them, and the
# same bytes as its list makes.
start=$BUILD/dist/TAVOK.DAT
[ -f "$start" ] || fail "no starting data file in dist/"
size=$(wc -c <"$start")
[ $((size % 115)) -eq 0 ] && [ "$size" -ge 115 ] || fail "starting data file of $size bytes"
"$REMDAT" print "$start" >"$tmp/start.txt" || fail "print of the starting data file"
grep -qx "Y 01/01/93 7 New Year's Day" "$tmp/start.txt" || fail "no New Year's Day"
grep -v '^#' "$tmp/start.txt" | grep -qv '^Y ' && fail "a starting note that is not yearly"
"$REMDAT" write "$SRC/tools/starter-notes.txt" "$tmp/again.dat" && cmp -s "$start" "$tmp/again.dat" ||
  fail "the starting data file differs from its list"

# Round trip of every kind of record: printed, written again, the same bytes.
cat >"$tmp/odd.txt" <<'LIST'
# comments and blank lines are skipped

Y 01/01/93 7 New Year's Day
N 12/30/93 5 Dentist\x00ppointment with Dr. X, the rest of an older text
raw id=\x01\x02 lmd=12/01/93 y 02/29/96 007 \x20leading and trailing blank\x20
deleted
id=//////// N //////// - ////////\x00kept behind the marker
raw - 13/45/93 - -
N 03/01/93 365 12345678901234567890123456789012345678901234567890123456789012345678901234567890
fragment \x00\x01#\\z
LIST
"$REMDAT" write "$tmp/odd.txt" "$tmp/odd.dat" || fail "write of the odd list"
[ "$(wc -c <"$tmp/odd.dat")" -eq $((7 * 115 + 5)) ] || fail "odd.dat is $(wc -c <"$tmp/odd.dat") bytes"
"$REMDAT" print "$tmp/odd.dat" >"$tmp/odd-printed.txt" || fail "print of odd.dat"
"$REMDAT" write "$tmp/odd-printed.txt" "$tmp/odd2.dat" || fail "write of the printed list"
cmp -s "$tmp/odd.dat" "$tmp/odd2.dat" || fail "print and write are not a round trip"
grep -q '^# .*7 records, 2 deleted, and a fragment$' "$tmp/odd-printed.txt" || fail "header line"
grep -qx 'deleted' "$tmp/odd-printed.txt" || fail "a deleted record not shown as such"
# Bytes as stored: the Event of record 1 holds its old text behind the terminator.
head -c $((115 + 100)) "$tmp/odd.dat" | tail -c 80 | grep -q 'Dentist' || fail "record 1's Event"

# Bad lines: each refused with its number and reason, and the target left as it was.
printf 'keep me' >"$tmp/target.dat"
cat >"$tmp/bad.txt" <<'LIST'
Y 01/01/93 7 fine
Y 01/01/93 7
Y 01/01/93 7 bad \q escape
Y 1234567890 7 date too long
deleted again
Y 1/1/94 7 a typo in the date
Q 01/01/93 7 no such flag
fragment abc
Y 01/01/93 7 nothing may follow the fragment
LIST
"$REMDAT" write "$tmp/bad.txt" "$tmp/target.dat" 2>"$tmp/err.txt"
rc=$?
[ "$rc" -eq 1 ] || fail "bad list exit status $rc"
[ "$(cat "$tmp/target.dat")" = "keep me" ] || fail "a bad list changed the target"
for n in 2 3 4 5 6 7 9; do
  grep -q "bad.txt:$n: " "$tmp/err.txt" || fail "line $n not refused"
done
grep -q 'bad.txt:1: \|bad.txt:8: ' "$tmp/err.txt" && fail "a good line refused"
ls "$tmp"/target.dat.* >/dev/null 2>&1 && fail "a temporary file left behind"

# A check right after installation finds a valid database: on a day with nothing due it
# says only that it is checking, and ends with 0.
mkdir -p "$tmp/C/TAVO"
cp "$start" "$tmp/C/TAVO/TAVOK.DAT"
out=$(TICKWELL_DRIVE_C=$tmp/C TICKWELL_TODAY=1993-06-15 "$TAVOK" CK 'C:\TAVO\' </dev/null)
rc=$?
[ "$rc" -eq 0 ] || fail "check on the starting data file exited $rc"
[ "$out" = "Checking for reminder notices ..." ] || fail "check printed: $out"

finish
