#!/usr/bin/env bash
# The terminal is handed back after every kind of end (a refused start-up, a normal quit,
# a signal), and a run that shows nothing sends nothing but its own text lines.
# Usage: terminal_restore.sh BUILD_DIR SOURCE_DIR
set -u

BUILD=$1
TAVOK=$BUILD/dist/TAVOK.EXE
REMDAT=$BUILD/remdat
WORK=$(mktemp -d)
SOCK=tw-terminal_restore-$$

cleanup() {
  tmux -L "$SOCK" kill-server 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

for tool in tmux script; do
  command -v "$tool" >/dev/null || fail "$tool is needed"
done
[ -x "$TAVOK" ] || fail "no $TAVOK"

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
# In tmux: what stays on the terminal, and its modes afterwards

STATE='echo "rc=$?"; stty -a | tr " ;" "\n\n" | grep -x -e icanon -e -icanon -e echo -e -echo -e isig -e -isig | tr "\n" " "; echo "ST""OP"'


pane() { tmux -L "$SOCK" capture-pane -p -S -60; }

wait_for() {
  for _ in $(seq 1 100); do
    pane | grep -q -e "$1" && return 0
    sleep 0.1
  done
  pane
  fail "waited in vain for: $1"
}

run() { tmux -L "$SOCK" send-keys -l "$1"; tmux -L "$SOCK" send-keys Enter; }

check_handed_back() {
  wait_for ' STOP$'
  pane | grep -q -x -e 'isig icanon echo STOP' ||
    fail "$1: terminal modes not restored: $(pane | grep ' STOP$')"
  [ "$(tmux -L "$SOCK" display -p '#{cursor_flag} #{alternate_on}')" = "1 0" ] ||
    fail "$1: cursor hidden or alternate screen still on"
}

tmux -L "$SOCK" new-session -d -x 100 -y 40 "env PS1='$ ' bash --norc --noprofile" ||
  fail "tmux new-session"
wait_for '^\$'
SHELL_PID=$(tmux -L "$SOCK" display -p '#{pane_pid}')

# A refused start-up leaves exactly its lines.
run "clear; $TAVOK CK; $STATE"
check_handed_back "refused start-up"
# The first rows of the pane: the command ran after "clear", so its output is at the top.
after_command() { tmux -L "$SOCK" capture-pane -p | sed -n "1,${1}p"; }
after_command 7 >"$WORK/pane.got"
printf '%s\n' "${MESSAGE[@]}" rc=99 >"$WORK/pane.want"
diff "$WORK/pane.want" "$WORK/pane.got" >/dev/null ||
  fail "refused start-up left: $(cat "$WORK/pane.got")"

# The editor quits with F5: the screen is blank at the end, so nothing is left behind.
run "clear; $TAVOK ADDDEL 'C:\\TAVO\\'; $STATE"
wait_for 'F5 Quit'
tmux -L "$SOCK" send-keys F5
check_handed_back "editor quit"
[ "$(after_command 1)" = "rc=0" ] || fail "editor quit left: $(after_command 3)"

# Stopped by a signal while waiting for a key: handed back, then the final screen's rows.
run "clear; $TAVOK ADDDEL 'C:\\TAVO\\'; $STATE"
wait_for 'F5 Quit'
PROG=$(pgrep -P "$SHELL_PID" -x TAVOK.EXE)
[ -n "$PROG" ] || fail "editor process not found"
kill -TERM "$PROG"
check_handed_back "SIGTERM"
pane | grep -q -x 'rc=143' || fail "SIGTERM: exit status"
pane | grep -q 'Tickwell Note' || fail "SIGTERM: the final screen's rows were not printed"

echo "terminal_restore: all passed"
