#!/usr/bin/env bash
# The editor through a pipe while the disk fails to confirm its first save (fsync answers
# EIO, injected by strace): trying again stores the note once and the run ends with 0;
# giving up leaves the notes as they were and the run ends with 99.
source "$(dirname "$0")/support/editor.bash" "$@"

if ! command -v strace >/dev/null || ! strace -o /dev/null true 2>/dev/null; then
  echo "SKIP: editor fsync (no strace, or tracing is not allowed here)"
  exit 0
fi

run_failing_first_fsync() {  # key bytes (printf format)
  set +e
  # shellcheck disable=SC2059
  printf "$1" | strace -f -o /dev/null -e trace=fsync -e inject=fsync:error=EIO:when=1 \
    env TICKWELL_TODAY=$TODAY TICKWELL_DRIVE_C="$WORK" "$TAVOK" ADDDEL 'C:\TAVO\' \
    >"$WORK/out" 2>"$WORK/err"
  RC=$?
  set -e
}

F1='\0;' F3='\0=' F4='\0>' F5='\0?' ESC='\033'
ADD="$F1$F1\rn\0<Dentist\r$F4"
start() {
  rm -f "$WORK/TAVO/"*
  printf '%s\n' "$@" >"$WORK/start.txt"
  "$REMDAT" write "$WORK/start.txt" "$WORK/TAVO/TAVOK.DAT"
}

start 'Y 12/25/93 3 Christmas'
run_failing_first_fsync "${ADD}k$F4$F5"
expect_eq "$RC" "0" "exit status after an add tried again"
expect_eq "$(cat "$WORK/err")" "" "nothing on standard error after the add"
expect_eq "$(records "$WORK/TAVO/TAVOK.DAT")" "N 06/15/93 7 Dentist
Y 12/25/93 3 Christmas" "the note tried again is there once"

start 'N 07/01/93 7 Alpha' 'N 08/01/93 7 Beta'
run_failing_first_fsync "$F4${F3}k$F3$F5"
expect_eq "$RC" "0" "exit status after a delete tried again"
expect_eq "$(records "$WORK/TAVO/TAVOK.DAT")" "N 08/01/93 7 Beta" "the note deleted on the retry"

start 'Y 12/25/93 3 Christmas'
run_failing_first_fsync "${ADD}k$ESC$F5"
expect_eq "$RC" "99" "exit status after an add given up"
expect_grep "could not be saved" "$(cat "$WORK/err")" "the lost change on standard error"
expect_eq "$(records "$WORK/TAVO/TAVOK.DAT" | grep -v '^id=////////')" "Y 12/25/93 3 Christmas" \
  "no live note from the add given up"
finish
