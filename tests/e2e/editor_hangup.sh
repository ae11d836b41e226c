#!/usr/bin/env bash
# The editor hung up in the middle of a run: it drops the note being typed and runs its
# quit as when piped keys run out, so every note saved with F4 Done and every delete is in
# the data file, compacted and sorted, and the file as it was before the quit is the
# backup. Once by SIGHUP to the program (the terminal stays and must then be as it was),
# once by closing the terminal itself.
source "$(dirname "$0")/support/editor.bash" "$@"
export LC_ALL=C.UTF-8

# Runs the editor in the pane with its process id in $WORK/pid; $1 is put after it (for
# example a pipe for its standard output).
run_editor_pid() {
  rm -f "$WORK/pid"
  send -l -- \
    "TICKWELL_TODAY=$TODAY TICKWELL_DRIVE_C='$WORK' DIRARG='C:\\TAVO\\' sh -c 'echo \$\$ >pid; exec \"\$0\" ADDDEL \"\$DIRARG\"' '$TAVOK' ${1:-}; echo ended"
  send Enter
  wait_for "F5 Quit"
  PID=$(cat "$WORK/pid")
}

wait_gone() { wait_until "! kill -0 $1 2>/dev/null"; } # the editor has ended

# Adds "Kept note" dated today, deletes Christmas through a search, then starts another
# Add and types into its event without saving.
work_then_stop_mid_add() {
  key_for F1 "F4 Done - Save Reminder"
  key_for F1 "ENTER key accepts"
  key_for Enter "(Y or N)?"
  key_for n "F4 Done - Save Reminder"
  key F2
  type_text "Kept note"
  enter_to_entry_menu
  key_for F4 "F5 Quit"
  key_for F4 "Christmas"
  key_for F3 "Kept note"
  key_for F1 "F4 Done - Save Reminder"
  key F2
  type_text "Lost"
}

check_files() {
  local recs bak
  recs=$(records "$WORK/TAVO/TAVOK.DAT")
  expect_eq "$recs" "N 06/15/93 7 Kept note" "$1: the saved note alone, the delete compacted away"
  bak=$(records "$WORK/TAVO/TAVOK.BAK")
  expect_eq "$(grep -c . <<<"$bak")" "2" "$1: the backup is the file before the quit"
  expect_grep "^(deleted|id=//////// . //////// )" "$(sed -n 1p <<<"$bak")" "$1: the delete was on disk"
  expect_eq "$(sed -n 2p <<<"$bak")" "N 06/15/93 7 Kept note" "$1: the saved note was on disk"
  grep -q "Lost" <<<"$recs$bak" && fail "$1: the unsaved note reached the file"
  expect_eq "$(cd "$WORK/TAVO" && ls)" $'TAVOK.BAK\nTAVOK.DAT' "$1: nothing else left in the folder"
}

printf 'Y 12/25/93 3 Christmas\n' >"$WORK/start.txt"

# ---- SIGHUP to the program; the terminal stays and must be as before
"$REMDAT" write "$WORK/start.txt" "$WORK/TAVO/TAVOK.DAT"
start_tmux
send -l -- "stty -g >tty.before"
send Enter
run_editor_pid
work_then_stop_mid_add
kill -HUP "$PID"
wait_gone "$PID"
wait_for "ended"
# The rows of the screen it was showing are printed as plain lines on the way out, and
# nothing after them: the quit that follows draws nothing.
screen | grep -q "Please wait" && fail "the quit drew on the terminal after the hang-up"
send -l -- "stty -g >tty.after"
send Enter
wait_until '[ -s "$WORK/tty.after" ]'
expect_eq "$(cat "$WORK/tty.after")" "$(cat "$WORK/tty.before")" "terminal settings after SIGHUP"
check_files "SIGHUP"
tmux -L "$sock" kill-server

# ---- the terminal closed under the program
rm -f "$WORK/TAVO/"* "$WORK/pid"
"$REMDAT" write "$WORK/start.txt" "$WORK/TAVO/TAVOK.DAT"
start_tmux
run_editor_pid
work_then_stop_mid_add
tmux -L "$sock" kill-session -t t
wait_gone "$PID"
check_files "terminal closed"

# ---- the terminal closed, the editor's output going into a pipe whose reader goes with
# it: the quit's lines then meet a closed pipe, which must not end the quit
rm -f "$WORK/TAVO/"* "$WORK/pid"
"$REMDAT" write "$WORK/start.txt" "$WORK/TAVO/TAVOK.DAT"
start_tmux
run_editor_pid "| cat"
work_then_stop_mid_add
tmux -L "$sock" kill-session -t t
wait_gone "$PID"
check_files "terminal closed, output into a pipe"
finish
