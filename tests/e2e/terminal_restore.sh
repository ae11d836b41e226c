#!/usr/bin/env bash
# The terminal is handed back after every kind of end (a refused start-up, a normal quit,
# a signal), and a run that shows nothing sends nothing but its own text lines.
# Usage: terminal_restore.sh BUILD_DIR SOURCE_DIR
set -u
source "$(dirname "$0")/support/pane.bash" "$@"
TAVOK=$BUILD/dist/TAVOK.EXE
REMDAT=$BUILD/remdat
WORK=$tmp

for tool in tmux script; do
  command -v "$tool" >/dev/null || fatal "$tool is needed"
done
[ -x "$TAVOK" ] || fatal "no $TAVOK"

mkdir -p "$WORK/C/TAVO"
export TICKWELL_DRIVE_C=$WORK/C TICKWELL_TODAY=1993-06-15 LANG=C.UTF-8 TERM=xterm-256color
unset NO_COLOR LC_ALL

# A yearly note far from today: the check finds nothing due.
printf 'Y 01/01/93 7 New Year\x27s Day\n' >"$WORK/notes.txt"
"$REMDAT" write "$WORK/notes.txt" "$WORK/C/TAVO/TAVOK.DAT" >/dev/null || fail "remdat write"

MESSAGE=(
  ""
  ""
  "      There Appears to be a Tickwell Start Up Problem"
  " Installation should be performed with distribution disk in either"
  " drive A (or drive B)."
  " Type A:TAVSETUP (or B:TAVSETUP) to install."
)

# ---------------------------------------------------------------------------------------
# On a pseudo terminal, byte for byte

script -q -e -c "$TAVOK CK" /dev/null </dev/null >"$WORK/refused.out"
rc=$?
[ "$rc" = 99 ] || fail "refused start-up: exit $rc"
printf '%s\r\n' "${MESSAGE[@]}" >"$WORK/refused.want"
cmp -s "$WORK/refused.want" "$WORK/refused.out" ||
  fail "refused start-up wrote more than its lines: $(od -c "$WORK/refused.out" | head -5)"

script -q -e -c "$TAVOK CK 'C:\\TAVO\\'" /dev/null </dev/null >"$WORK/nothing.out"
rc=$?
[ "$rc" = 0 ] || fail "check with nothing due: exit $rc"
[ ! -s "$WORK/nothing.out" ] ||
  fail "check with nothing due wrote: $(od -c "$WORK/nothing.out" | head -5)"

# ---------------------------------------------------------------------------------------
# In tmux: what stays on the terminal, and its modes afterwards. Each case runs under a
# plain sh in its own window (an interactive shell would mend the modes itself and hide
# a fault), and the window stays open afterwards for the checks.

STATE='echo "rc=$?"; stty -a | tr " ;" "\n\n" | grep -x -e icanon -e -icanon -e echo -e -echo -e isig -e -isig | tr "\n" " "; echo "ST""OP"; exec sleep 600'

tmux -L "$sock" new-session -d -x 100 -y 40 -n idle "sleep 600" || fatal "tmux new-session"

start_case() {  # NAME COMMAND
  CASE=$1
  tmux -L "$sock" new-window -d -n "$CASE" "sh -c '$2; $STATE'" || fatal "$CASE: new-window"
}

case_screen() { screen -t "$CASE"; }
case_program() { program_pid TAVOK.EXE "$CASE"; }

wait_case() {  # a line of the case's window that matches the pattern
  local i
  for i in $(seq 1 400); do
    case_screen | grep -q -e "$1" && return 0
    sleep 0.05
  done
  case_screen
  fatal "$CASE: waited in vain for: $1"
}

check_handed_back() {
  wait_case ' STOP$'
  case_screen | grep -q -x -e 'isig icanon echo STOP' ||
    fail "$CASE: terminal modes not restored: $(case_screen | grep ' STOP$')"
  [ "$(tmux -L "$sock" display -p -t "$CASE" '#{cursor_flag} #{alternate_on}')" = "1 0" ] ||
    fail "$CASE: cursor hidden or alternate screen still on"
}

# A refused start-up leaves exactly its lines.
start_case refused "$TAVOK CK"
check_handed_back
case_screen | sed -n '1,7p' >"$WORK/pane.got"
printf '%s\n' "${MESSAGE[@]}" rc=99 >"$WORK/pane.want"
diff "$WORK/pane.want" "$WORK/pane.got" >/dev/null ||
  fail "refused start-up left: $(cat "$WORK/pane.got")"

# The editor quits with F5: the screen is blank at the end, so nothing is left behind.
start_case quit "$TAVOK ADDDEL C:\\\\TAVO\\\\"
wait_case 'F5 Quit'
# Keys typed before a menu reads are thrown away as type-ahead.
wait_idle "$(case_program)"
tmux -L "$sock" send-keys -t quit F5
check_handed_back
[ "$(case_screen | sed -n 1p)" = "rc=0" ] || fail "editor quit left: $(case_screen | sed -n 1,3p)"

# Stopped by a signal while waiting for a key: handed back, then the final screen's rows.
start_case term "$TAVOK ADDDEL C:\\\\TAVO\\\\"
wait_case 'F5 Quit'
kill -TERM "$(case_program)"
check_handed_back
case_screen | grep -q -x 'rc=143' || fail "SIGTERM: exit status"
case_screen | grep -q 'Tickwell Note' || fail "SIGTERM: the final screen's rows were not printed"

# Output to a file, keys from the terminal: the keyboard's own raw mode is put back too.
start_case termfile "$TAVOK ADDDEL C:\\\\TAVO\\\\ >$WORK/editor.out"
PANE_TTY=$(tmux -L "$sock" display -p -t termfile '#{pane_tty}')
wait_until "stty -a -F '$PANE_TTY' 2>/dev/null | grep -q -e '-icanon'" # the editor reads keys
kill -TERM "$(case_program)"
check_handed_back

finish
