#!/usr/bin/env bash
# The editor hung up in the middle of a run: every note saved with F4 Done and every delete
# is in the data file; the note being typed is not. Once by SIGHUP to the program (the
# terminal must then be handed back as it was), once by closing the terminal itself.
source "$(dirname "$0")/editor_lib.bash"
export LC_ALL=C.UTF-8

# Runs the editor in the pane with its process id in $WORK/pid.
run_editor_pid() {
  rm -f "$WORK/pid"
  tmux -L "$TMUXSOCK" send-keys -l -- \
    "TICKWELL_TODAY=$TODAY TICKWELL_DRIVE_C='$WORK' DIRARG='C:\\TAVO\\' sh -c 'echo \$\$ >pid; exec \"\$0\" ADDDEL \"\$DIRARG\"' '$TAVOK'; echo ended"
  tmux -L "$TMUXSOCK" send-keys Enter
  wait_for "F5 Quit"
  PID=$(cat "$WORK/pid")
}

wait_gone() {
  local i
  for i in $(seq 1 200); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.05
  done
  fail "the editor (pid $1) is still running after the hang-up"
}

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
  local recs
  recs=$(records "$WORK/TAVO/TAVOK.DAT")
  expect_eq "$(grep -c . <<<"$recs")" "2" "$1: two records, nothing compacted"
  expect_grep "^(deleted|id=//////// . //////// )" "$(sed -n 1p <<<"$recs")" "$1: the delete is on disk"
  expect_eq "$(sed -n 2p <<<"$recs")" "N 06/15/93 7 Kept note" "$1: the saved note is on disk"
  grep -q "Lost" <<<"$recs" && fail "$1: the unsaved note reached the file"
  [ ! -e "$WORK/TAVO/TAVOK.BAK" ] || fail "$1: no compaction without a quit"
}

printf 'Y 12/25/93 3 Christmas\n' >"$WORK/start.txt"

# ---- SIGHUP to the program; the terminal stays and must be as before
"$REMDAT" write "$WORK/start.txt" "$WORK/TAVO/TAVOK.DAT"
start_tmux editor-hup
tmux -L "$TMUXSOCK" send-keys -l -- "stty -g >tty.before"
tmux -L "$TMUXSOCK" send-keys Enter
run_editor_pid
work_then_stop_mid_add
kill -HUP "$PID"
wait_gone "$PID"
wait_for "ended"
# (The rows of the screen it was showing are printed as plain lines on the way out.)
tmux -L "$TMUXSOCK" send-keys -l -- "stty -g >tty.after"
tmux -L "$TMUXSOCK" send-keys Enter
for _ in $(seq 1 100); do [ -s "$WORK/tty.after" ] && break; sleep 0.05; done
expect_eq "$(cat "$WORK/tty.after")" "$(cat "$WORK/tty.before")" "terminal settings after SIGHUP"
check_files "SIGHUP"
tmux -L "$TMUXSOCK" kill-server
TMUXSOCK=""

# ---- the terminal closed under the program
rm -f "$WORK/TAVO/"* "$WORK/pid"
"$REMDAT" write "$WORK/start.txt" "$WORK/TAVO/TAVOK.DAT"
start_tmux editor-close
run_editor_pid
work_then_stop_mid_add
tmux -L "$TMUXSOCK" kill-session -t ed
TMUXSOCK=""
wait_gone "$PID"
check_files "terminal closed"
echo "editor hangup: ok"
