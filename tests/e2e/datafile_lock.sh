#!/usr/bin/env bash
# Several terminals on one data file: a second editor is refused and the first goes on; a
# check beside an open editor shows its notices and marks nothing; an editor opened while a
# check waits at a notice works, and the check's mark then lands on no other note; a killed
# editor leaves nothing locked; the backup copied back under an open editor is never
# written over unseen.
source "$(dirname "$0")/support/editor.bash" "$@"
export LC_ALL=C.UTF-8

F1='\0;' F2='\0<' F4='\0>' F5='\0?'
DAT=$WORK/TAVO/TAVOK.DAT
SORTED=$'Please wait while I put your reminder notes in order ...\nFinished ...'
BUSY=$'\n\n        Tickwell Warning\n Your reminder notes in C:\\TAVO\\ are open in another editor.\n Close the other editor and then try again.\n'

run_piped() {  # key bytes (printf format); exit status in RC, output in $WORK/out
  set +e
  # shellcheck disable=SC2059
  printf "$1" | env TICKWELL_TODAY=$TODAY TICKWELL_DRIVE_C="$WORK" "$TAVOK" ADDDEL 'C:\TAVO\' \
    >"$WORK/out" 2>"$WORK/err"
  RC=$?
  set -e
}
check_piped() {  # the check with no terminal; its output in $WORK/ckout
  set +e
  env TICKWELL_TODAY=$TODAY TICKWELL_DRIVE_C="$WORK" "$TAVOK" CK 'C:\TAVO\' </dev/null \
    >"$WORK/ckout" 2>&1
  RC=$?
  set -e
}
notes() { printf '%s\n' "$@" >"$WORK/notes.txt"; "$REMDAT" write "$WORK/notes.txt" "$DAT"; }
wait_rc() { wait_until "[ -s '$1' ]"; }  # file that a finished run leaves
add_today_note() {  # event: a one-time note for today, from the main menu
  key_for F1 "F4 Done - Save Reminder"
  key_for F1 "ENTER key accepts"
  key_for Enter "(Y or N)?"
  key_for n "Remind about this event only once."
  key F2
  type_text "$1"
  enter_to_entry_menu
  key_for F4 "F5 Quit"
}
quit_editor() {  # [expected exit status, 0 unless told]
  key_for F5 "ended"
  wait_rc "$WORK/rc"
  expect_eq "$(cat "$WORK/rc")" "rc=${1:-0}" "the first editor's exit status"
  rm -f "$WORK/rc"
}

# A second window for the check and the second editor; the editor's own stays the active one.
W1="t:1"
screen1() { screen -t "$W1"; }
wait_for1() {
  local i
  for i in $(seq 1 400); do screen1 | grep -qF -- "$1" && return 0; sleep 0.05; done
  screen1
  fatal "window 1 never showed: $1"
}
# The check in window 1 waits for its key.
ready1() { wait_idle "$(program_pid TAVOK.EXE "$W1")"; }
run_in1() {  # command line for window 1
  printf '%s\n' "$1" >"$WORK/w1.sh"
  send -t "$W1" -l -- "bash w1.sh"
  send -t "$W1" Enter
}
ENVS="TICKWELL_TODAY=$TODAY TICKWELL_DRIVE_C='$WORK'"

start_tmux
tmux -L "$sock" new-window -d -t t:1 \
  "cd '$WORK' && env -i PATH='$PATH' HOME='$HOME' TERM=xterm-256color LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile"

# ---- two editors on one file -----------------------------------------------------------
notes 'Y 12/25/93 3 Christmas'
cp "$DAT" "$WORK/before.dat"
run_editor
wait_for "F5 Quit"

run_piped "$F1$F1\rn$F2""Second editor\r$F4$F5"
expect_eq "$RC" "99" "a second editor's exit status"
expect_eq "$(cat "$WORK/out")" "${BUSY%$'\n'}" "a second editor's words"
cmp -s "$DAT" "$WORK/before.dat" || fail "a second editor wrote to the data file"
[ ! -e "$WORK/TAVO/TAVOK.BAK" ] || fail "a second editor made a backup"

# The same in a terminal: the message stays readable and the terminal is as it was.
run_in1 "clear; $ENVS '$TAVOK' ADDDEL 'C:\\TAVO\\'; echo rc=\$? >rc1; stty -a >stty1"
wait_rc "$WORK/rc1"
expect_eq "$(cat "$WORK/rc1")" "rc=99" "a second editor's exit status in a terminal"
wait_for1 "Close the other editor and then try again."
expect_grep 'Your reminder notes in C:\\TAVO\\ are open in another editor\.' "$(screen1)" \
  "the refusal names the folder"
expect_grep '(^| )icanon( |$)' "$(cat "$WORK/stty1")" "terminal back in cooked mode"
expect_grep '(^| )echo( |$)' "$(cat "$WORK/stty1")" "terminal echoes again"
expect_eq "$(tmux -L "$sock" display -p -t "$W1" '#{cursor_flag}')" "1" "cursor shown again"

# A folder that cannot be locked at all is refused the same way, never edited unlocked.
set +e
env TICKWELL_TODAY=$TODAY TICKWELL_DRIVE_C="$WORK" "$TAVOK" ADDDEL 'C:\NOWHERE\' </dev/null >"$WORK/out"
RC=$?
set -e
expect_eq "$RC" "99" "an editor on a folder that is not there"
expect_grep "Your reminder notes in C:.NOWHERE. cannot be locked for editing\." \
  "$(cat "$WORK/out")" "the refusal of an unlockable folder"
[ ! -e "$WORK/NOWHERE" ] || fail "the editor made the folder"

# Nor may the data-file tool pull the notes away under the editor.
set +e
"$REMDAT" write "$WORK/notes.txt" "$DAT" 2>"$WORK/err"
RC=$?
set -e
expect_eq "$RC" "2" "remdat write beside an open editor"
expect_grep "is open in the editor: close it and try again; nothing written" \
  "$(cat "$WORK/err")" "remdat's refusal"

# The first editor was not disturbed: it adds a note and quits as always.
add_today_note "First"
quit_editor
expect_eq "$(records "$DAT")" "N 06/15/93 7 First
Y 12/25/93 3 Christmas" "the first editor's note"

# ---- a check beside an open editor -----------------------------------------------------
notes 'Y 06/15/80 0 Due today' 'N 07/01/92 0 Long past'
cp "$DAT" "$WORK/before.dat"
run_editor
wait_for "F5 Quit"
run_in1 "clear; $ENVS '$TAVOK' CK 'C:\\TAVO\\'; echo rc=\$? >rc1"
wait_for1 "Due today"
rm -f "$WORK/rc1"
ready1
notice_key -t "$W1" Space
wait_rc "$WORK/rc1"
expect_eq "$(cat "$WORK/rc1")" "rc=0" "the check beside an editor"
cmp -s "$DAT" "$WORK/before.dat" || fail "the check marked a note beside an open editor"
quit_editor
check_piped
expect_eq "$(records "$DAT")" "Y 06/15/80 0 Due today
deleted" "a later check marks the past note"

# ---- an editor while a check waits at a notice -----------------------------------------
# The editor adds a note, and its quit renames a new data file into place; then the check
# goes on. Its mark must not go into the new file, nor into the old one.
notes 'Y 06/15/80 0 Due today' 'N 07/01/92 0 Long past'
run_in1 "clear; $ENVS '$TAVOK' CK 'C:\\TAVO\\'; echo rc=\$? >rc1"
wait_for1 "Press any key to check for additional reminder messages"
run_piped "$F1$F1\rn$F2""Dentist\r$F4$F5"
expect_eq "$RC" "0" "an editor opened beside a waiting check"
expect_eq "$(cat "$WORK/out")" "$SORTED" "its quit lines"
rm -f "$WORK/rc1"
ready1
notice_key -t "$W1" Space
wait_rc "$WORK/rc1"
expect_eq "$(cat "$WORK/rc1")" "rc=0" "the check went on"
expect_eq "$(records "$DAT")" "Y 06/15/80 0 Due today
N 06/15/93 7 Dentist
N 07/01/92 0 Long past" "no mark after the editor's quit"

# The editor changes the past note in place (no quit pass follows a Modify alone): the
# check's mark must not land on the changed note.
notes 'Y 06/15/80 0 Due today' 'N 07/01/92 0 Long past'
rm -f "$WORK/TAVO/TAVOK.BAK"
run_in1 "clear; $ENVS '$TAVOK' CK 'C:\\TAVO\\'; echo rc=\$? >rc1"
wait_for1 "Press any key to check for additional reminder messages"
run_piped "$F4$F2$F2"" moved\r$F4$F5"
expect_eq "$RC" "0" "a Modify beside a waiting check"
rm -f "$WORK/rc1"
ready1
notice_key -t "$W1" Space
wait_rc "$WORK/rc1"
expect_eq "$(records "$DAT")" "Y 06/15/80 0 Due today
N 07/01/92 0 Long past moved" "the changed note is not marked"

# ---- SIGKILL of an editor, then a new editor at once -----------------------------------
notes 'Y 12/25/93 3 Christmas'
printf 'echo $$ >pid; exec env %s %q ADDDEL %q\n' "$ENVS" "$TAVOK" 'C:\TAVO\' >"$WORK/killme.sh"
send -t "$W1" -l -- "bash killme.sh"
send -t "$W1" Enter
wait_for1 "F5 Quit"
kill -KILL "$(cat "$WORK/pid")"
run_piped "$F1$F1\rn$F2""After the kill\r$F4$F5"
expect_eq "$RC" "0" "an editor right after a killed one"
expect_eq "$(records "$DAT")" "N 06/15/93 7 After the kill
Y 12/25/93 3 Christmas" "the new editor saved its note"
tmux -L "$sock" kill-window -t "$W1"

# ---- the backup copied over the data file while the editor is open ---------------------
notes 'N 07/01/93 7 Picnic' 'Y 12/25/93 3 Christmas'
printf 'Y 12/25/93 3 Christmas\nN 07/01/93 7 Picnic\n' >"$WORK/bak.txt"
"$REMDAT" write "$WORK/bak.txt" "$WORK/TAVO/TAVOK.BAK"
run_editor
wait_for "F5 Quit"
key_for F4 "Picnic"
key_for F2 "F4 Done - Save Reminder"
key_for F2 "ENTER key accepts"
type_text " party"
enter_to_entry_menu
cp "$WORK/TAVO/TAVOK.BAK" "$DAT"
key_for F4 "Your note was not saved."
expect_grep "Press any key and then you can try again\." "$(screen)" "the failed save's second line"
key_for k "F4 Done - Save Reminder"
key_for Escape "F5 Quit"
# A new note goes into the file that is there now, and the quit sorts that file. Behind
# its event stands what the edit buffer held: the end of the unsaved "Picnic party". The
# change left unsaved makes the run end as one that did not do all it was asked.
add_today_note "Dentist"
quit_editor 99
expect_eq "$(records "$DAT")" "N 06/15/93 7 Dentist\\x00arty
N 07/01/93 7 Picnic
Y 12/25/93 3 Christmas" "the copied-back notes and the new one, nothing written over them"

finish
