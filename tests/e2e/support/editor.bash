# Shared by the editor's end-to-end scripts: pane.bash and testlib.bash, a temporary drive C:
# ($WORK, with C:\TAVO\), and ways to send keys and read the screen back.
#   source "$(dirname "$0")/support/editor.bash" "$@"
#
# The editor throws away keys typed before it is ready for them, as the PC did, and a menu
# is shown at once but pauses a tenth of a second before it takes its key. So every key is
# sent only once the editor waits for it (ready), and its effect is then waited for on the
# screen.

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/pane.bash" "$@"

TAVOK="$BUILD/dist/TAVOK.EXE"
REMDAT="$BUILD/remdat"
TODAY=1993-06-15

WORK=$tmp
mkdir -p "$WORK/TAVO"

# An 80 x 25 shell of its own in the temporary folder.
start_tmux() {
  start_pane "cd '$WORK' && env -i PATH='$PATH' HOME='$HOME' TERM=xterm-256color LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile"
}

screen_e() { screen -e; }
row() { screen | sed -n "$1p"; }
row_e() { screen_e | sed -n "$1p"; }
state() {
  screen
  tmux -L "$sock" display -p '#{cursor_x},#{cursor_y}'
}

# The program in the pane (the editor, or a check) waits for its next key.
ready() { wait_idle "$(program_pid TAVOK.EXE)"; }

# Sends one key (tmux key name) and waits until the screen or the cursor has changed.
key() {
  local before i
  ready
  before=$(state)
  send "$1"
  for i in $(seq 1 400); do
    if [ "$(state)" != "$before" ]; then return 0; fi
    sleep 0.05
  done
  fatal "no change on the screen after key $1"
}

# Sends a key and then waits for a text.
key_for() {
  ready
  send "$1"
  wait_for "$2"
}

# ENTER in a field editor, then wait for the entry menu: its ENTER help line is gone.
# (The greyed entry menu stays on the screen meanwhile, so its text alone tells nothing.)
enter_to_entry_menu() {
  ready
  send Enter
  wait_until '! screen | grep -qF "ENTER key accepts" && screen | grep -qF "F4 Done - Save Reminder"'
}

# Types text into a field one character at a time.
type_text() {
  local text=$1 i ch before j
  for ((i = 0; i < ${#text}; i++)); do
    ch=${text:i:1}
    if [ "$ch" = " " ]; then key Space; else
      before=$(state)
      send -l -- "$ch"
      for j in $(seq 1 400); do
        if [ "$(state)" != "$before" ]; then break; fi
        sleep 0.05
      done
      [ "$(state)" != "$before" ] || fatal "typed '$ch' but nothing changed"
    fi
  done
}

# Runs the editor in the tmux shell; its exit status lands in $WORK/rc, and then "ended"
# shows. The word is spelt apart in the command, or the typed line itself would read as the
# end when the screen comes back, before the status has been written.
run_editor() {
  send -l -- \
    "TICKWELL_TODAY=$TODAY TICKWELL_DRIVE_C='$WORK' '$TAVOK' ADDDEL 'C:\\TAVO\\'; echo rc=\$? >rc; echo en''ded"
  send Enter
}

# The records of a data file as the data-file tool prints them, comments left out.
# A command line with a guard against a hang: its status in RC, its output in $WORK/out and
# $WORK/err.
run_guarded() {
  set +e
  timeout 20 "$@" >"$WORK/out" 2>"$WORK/err"
  RC=$?
  set -e
  [ "$RC" != 124 ] || fail "it hung: $*"
}

records() { "$REMDAT" print "$1" | grep -v '^#' | grep -v '^[[:space:]]*$' || true; }

expect_eq() {
  if [ "$1" != "$2" ]; then
    fail "$3"$'\n'"expected: [$2]"$'\n'"     got: [$1]"
  fi
}

expect_grep() {
  if ! grep -qE -- "$1" <<<"$2"; then fail "$3: no match for /$1/ in [$2]"; fi
}
