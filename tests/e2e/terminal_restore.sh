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
# In tmux: what stays on the terminal, and its modes afterwards. Each case runs under a
# plain sh in its own window (an interactive shell would mend the modes itself and hide
# a fault), and the window stays open afterwards for the checks.

STATE='echo "rc=$?"; stty -a | tr " ;" "\n\n" | grep -x -e icanon -e -icanon -e echo -e -echo -e isig -e -isig | tr "\n" " "; echo "ST""OP"; exec sleep 600'

tmux -L "$SOCK" new-session -d -x 100 -y 40 -n idle "sleep 600" || fail "tmux new-session"

start_case() {  # NAME COMMAND
  CASE=$1
  tmux -L "$SOCK" new-window -d -n "$CASE" "sh -c '$2; $STATE'" || fail "$CASE: new-window"
  CASE_PID=$(tmux -L "$SOCK" display -p -t "$CASE" '#{pane_pid}')
}

pane() { tmux -L "$SOCK" capture-pane -p -t "$CASE"; }

wait_for() {
  for _ in $(seq 1 100); do
    pane | grep -q -e "$1" && return 0
    sleep 0.1
  done
  pane
  fail "$CASE: waited in vain for: $1"
}

program_pid() {
  local p
  p=$(pgrep -P "$CASE_PID" -x TAVOK.EXE)
  [ -n "$p" ] || fail "$CASE: program not found"
  echo "$p"
}

# Keys typed before a menu read are thrown away as type-ahead: wait until the program has
# been asleep in its key poll for a few samples in a row before pressing anything.
wait_reading() {
  local pid=$1 calm=0
  for _ in $(seq 1 100); do
    if grep -q poll "/proc/$pid/wchan" 2>/dev/null; then
      calm=$((calm + 1))
      [ "$calm" -ge 3 ] && return 0
    else
      calm=0
    fi
    sleep 0.1
  done
  fail "$CASE: the program never waited for a key"
}

check_handed_back() {
  wait_for ' STOP$'
  pane | grep -q -x -e 'isig icanon echo STOP' ||
    fail "$CASE: terminal modes not restored: $(pane | grep ' STOP$')"
  [ "$(tmux -L "$SOCK" display -p -t "$CASE" '#{cursor_flag} #{alternate_on}')" = "1 0" ] ||
    fail "$CASE: cursor hidden or alternate screen still on"
}

# A refused start-up leaves exactly its lines.
start_case refused "$TAVOK CK"
check_handed_back
pane | sed -n '1,7p' >"$WORK/pane.got"
printf '%s\n' "${MESSAGE[@]}" rc=99 >"$WORK/pane.want"
diff "$WORK/pane.want" "$WORK/pane.got" >/dev/null ||
  fail "refused start-up left: $(cat "$WORK/pane.got")"

# The editor quits with F5: the screen is blank at the end, so nothing is left behind.
start_case quit "$TAVOK ADDDEL C:\\\\TAVO\\\\"
wait_for 'F5 Quit'
wait_reading "$(program_pid)"
tmux -L "$SOCK" send-keys -t quit F5
check_handed_back
[ "$(pane | sed -n 1p)" = "rc=0" ] || fail "editor quit left: $(pane | sed -n 1,3p)"

# Stopped by a signal while waiting for a key: handed back, then the final screen's rows.
start_case term "$TAVOK ADDDEL C:\\\\TAVO\\\\"
wait_for 'F5 Quit'
kill -TERM "$(program_pid)"
check_handed_back
pane | grep -q -x 'rc=143' || fail "SIGTERM: exit status"
pane | grep -q 'Tickwell Note' || fail "SIGTERM: the final screen's rows were not printed"

# Output to a file, keys from the terminal: the keyboard's own raw mode is put back too.
start_case termfile "$TAVOK ADDDEL C:\\\\TAVO\\\\ >$WORK/editor.out"
PANE_TTY=$(tmux -L "$SOCK" display -p -t termfile '#{pane_tty}')
for _ in $(seq 1 100); do
  stty -a -F "$PANE_TTY" 2>/dev/null | grep -q -e '-icanon' && break
  sleep 0.1
done
stty -a -F "$PANE_TTY" | grep -q -e '-icanon' || fail "termfile: the editor never read a key"
kill -TERM "$(program_pid)"
check_handed_back

echo "terminal_restore: all passed"
