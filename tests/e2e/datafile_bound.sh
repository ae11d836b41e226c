#!/usr/bin/env bash
# A data file far larger than the format holds, as a login meets it: 3 GB, sparse, one due
# note at its start and nothing but zero bytes behind it, on a day in 2026. The check and
# export read the first 32,767 records, say once on standard error that the rest is not
# read, show the due note, mark the zero records (past one-time notes) of those 32,767
# only, and leave the file sparse.
set -uo pipefail
source "$(dirname "$0")/support/testlib.bash" "$@"
REMDAT=$BUILD/remdat
TAVOK=$BUILD/dist/TAVOK.EXE
export LC_ALL=C

mkdir -p "$tmp/C/TAVO"
dat=$tmp/C/TAVO/TAVOK.DAT
printf 'Y 07/15/93 3 Due at the start\n' >"$tmp/notes.txt"
"$REMDAT" write "$tmp/notes.txt" "$dat" >/dev/null || fail "remdat"
truncate -s 3G "$dat" || fatal "no sparse file here"

TICKWELL_DRIVE_C=$tmp/C TICKWELL_TODAY=2026-07-15 "$TAVOK" CK 'C:\TAVO\' </dev/null \
  >"$tmp/out" 2>"$tmp/err"
rc=$?
[ $rc = 0 ] || fail "check: exit $rc"
grep -q "Due at the start" "$tmp/out" || fail "the due note is not shown: $(head -c 300 "$tmp/out")"
want='TAVOK.EXE: C:\TAVO\TAVOK.DAT holds more than 32767 records, the most a data file holds: only the first 32767 are read, and the rest of the file is not'
[ "$(cat "$tmp/err")" = "$want" ] || fail "check's standard error: $(cat "$tmp/err")"
[ "$(stat -c %s "$dat")" = $((3 << 30)) ] || fail "the size changed: $(stat -c %s "$dat")"
# Marked: the zero record at the bound's end; not read: the one behind it.
rec() { dd if="$dat" bs=115 skip="$1" count=1 status=none | od -An -c | head -1 | tr -s ' '; }
[ "$(rec 32766)" = " / / / / / / / / \0 \0 \0 / / / / /" ] || fail "record 32767 is not marked: $(rec 32766)"
[ "$(rec 32767)" = " \0 \0 \0 \0 \0 \0 \0 \0 \0 \0 \0 \0 \0 \0 \0 \0" ] || fail "record 32768 was written: $(rec 32767)"
[ "$(du -k "$dat" | cut -f1)" -lt 16384 ] || fail "the file is no longer sparse: $(du -k "$dat")"

# export, the same way.
mkdir -p "$tmp/home"
printf 'echo off\r\nC:\\TAVO\\TAVOK CK C:\\TAVO\\\r\n' >"$tmp/C/REMCK.BAT"
env -i PATH=/usr/bin:/bin HOME="$tmp/home" TICKWELL_DRIVE_C="$tmp/C" "$BUILD/tickwell" export \
  >"$tmp/list" 2>"$tmp/err"
rc=$?
[ $rc = 0 ] || fail "export: exit $rc, $(cat "$tmp/err")"
[ "$(grep -c "holds more than 32767 records" "$tmp/err")" = 1 ] || fail "export's standard error: $(cat "$tmp/err")"
[ "$(head -1 "$tmp/list")" = "# C:\\TAVO\\TAVOK.DAT: 32767 records, 32766 deleted" ] ||
  fail "export's header: $(head -1 "$tmp/list")"

finish
