#!/usr/bin/env bash
# The editor with its keys from a pipe (each byte a key byte, F1 is "\0;") and its
# standard output to a file: the same session as in the terminal, keys that run out in the
# middle of an Add, and ESC in fields that have no terminator.
source "$(dirname "$0")/support/editor.bash" "$@"

run_piped() {  # key bytes (printf format)
  set +e
  # shellcheck disable=SC2059
  printf "$1" | env TICKWELL_TODAY=$TODAY TICKWELL_DRIVE_C="$WORK" "$TAVOK" ADDDEL 'C:\TAVO\' \
    >"$WORK/out" 2>"$WORK/err"
  RC=$?
  set -e
}

F1='\0;' F2='\0<' F3='\0=' F4='\0>' F5='\0?' BS8='\b\b\b\b\b\b\b\b'
SORTED=$'Please wait while I put your reminder notes in order ...\nFinished ...'

# ---- the whole session
printf 'Y 12/25/93 3 Christmas\n' >"$WORK/start.txt"
"$REMDAT" write "$WORK/start.txt" "$WORK/TAVO/TAVOK.DAT"
keys="$F1$F1$BS8""07/04/93\rn$F2""Picnic at the lake\r$F4"
keys+="$F1$F1$BS8""03/01/93\ry$F3\b2\r$F2""Dentist\r$F4"
keys+="$F1$F1\rn$F2""Call home\r$F4"
keys+="$F4$F4$F4$F4$F4$F4"             # Christmas, Picnic, Dentist, Call home, Christmas, Picnic
keys+="$F2$F2 party\r$F4"              # the picnic changed
keys+="$F4$F3"                         # the dentist deleted
keys+="$F5"
run_piped "$keys"
expect_eq "$RC" "0" "exit status"
expect_eq "$(cat "$WORK/out")" "$SORTED" "quit lines on standard output"
expect_eq "$(cat "$WORK/err")" "" "nothing on standard error"
# Behind the last new note's event: what the edit buffer held, the end of the picnic.
expect_eq "$(records "$WORK/TAVO/TAVOK.DAT")" \
"N 06/15/93 7 Call home\\x00the lake
N 07/04/93 7 Picnic at the lake party
Y 12/25/93 3 Christmas" "data file after the piped session"
expect_eq "$(records "$WORK/TAVO/TAVOK.BAK" | grep -c .)" "4" "backup before compaction"

# ---- keys that end in the middle of an Add: it is given up, the quit still runs, and
# the note saved before it stays
rm -f "$WORK/TAVO/"*
"$REMDAT" write "$WORK/start.txt" "$WORK/TAVO/TAVOK.DAT"
run_piped "$F1$F1\rn$F2""Saved one\r$F4$F1$F2""half"
expect_eq "$RC" "0" "exit status when the keys run out"
expect_eq "$(cat "$WORK/out")" "$SORTED" "quit lines when the keys run out"
expect_eq "$(records "$WORK/TAVO/TAVOK.DAT")" \
"N 06/15/93 7 Saved one
Y 12/25/93 3 Christmas" "the saved note kept, the half one gone"

# ---- keys that run out with only a change made: no quit lines, the file as changed
rm -f "$WORK/TAVO/"*
"$REMDAT" write "$WORK/start.txt" "$WORK/TAVO/TAVOK.DAT"
run_piped "$F4$F2$F3\b\b1\r$F4$F4$F2$F2""abandoned"
expect_eq "$RC" "0" "exit status after a change"
expect_eq "$(cat "$WORK/out")" "" "no quit lines after a change only"
expect_eq "$(records "$WORK/TAVO/TAVOK.DAT")" "Y 12/25/93 1 Christmas" "the change kept"
[ ! -e "$WORK/TAVO/TAVOK.BAK" ] || fail "no compaction after a change only"
# ---- keys that end at the yearly question: nobody answered it, so the date is neither
# judged nor rung for (a date cut short, today's date, and in a Modify)
for keys in "$F1$F1\b\r" "$F1$F1\r" "$F4$F2$F1\b\r"; do
  rm -f "$WORK/TAVO/"*
  "$REMDAT" write "$WORK/start.txt" "$WORK/TAVO/TAVOK.DAT"
  cp "$WORK/TAVO/TAVOK.DAT" "$WORK/before.dat"
  run_piped "$keys"
  expect_eq "$RC" "0" "exit status when the keys end at the question ($keys)"
  expect_eq "$(od -An -c "$WORK/out")" "" "no bell when the keys end at the question ($keys)"
  cmp -s "$WORK/TAVO/TAVOK.DAT" "$WORK/before.dat" || fail "file changed ($keys)"
done

# ---- ESC in each field of a note written by other means, whose date, event and notice
# days fill their bytes with no terminator; the note then saved as it stands: every byte
# of it as it was
rm -f "$WORK/TAVO/"*
{ head -c 11 /dev/zero; printf '12/25/939'; head -c 80 /dev/zero | tr '\0' E
  printf '1234Y\0'; head -c 9 /dev/zero; } >"$WORK/TAVO/TAVOK.DAT"
cp "$WORK/TAVO/TAVOK.DAT" "$WORK/before.dat"
run_piped "$F4$F2$F1\x1b$F2$F2\x1b$F2$F3\x1b$F2$F4$F5"
expect_eq "$RC" "0" "exit status after ESC in each field"
cmp -s "$WORK/TAVO/TAVOK.DAT" "$WORK/before.dat" || fail "ESC changed the note: $(od -An -c "$WORK/TAVO/TAVOK.DAT")"
finish
