# Shared by the editor's end-to-end scripts: a temporary drive C:, a tmux server of the
# script's own, and ways to send keys and read the screen back.
#
# The editor throws away keys typed before it is ready for them, as the PC did, so every
# key is sent only once the screen shows that the last one has been taken; and since a
# menu is shown at once but pauses a tenth of a second before it takes its key, a key for
# a menu waits out that pause first.

set -euo pipefail

BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
TAVOK="$BUILD/dist/TAVOK.EXE"
REMDAT="$BUILD/remdat"
TODAY=1993-06-15

WORK=$(mktemp -d)
mkdir -p "$WORK/TAVO"
TMUXSOCK=""

cleanup() {
  if [ -n "$TMUXSOCK" ]; then tmux -L "$TMUXSOCK" kill-server 2>/dev/null || true; fi
  # The shell in the pane may still be going down and writing its last bytes.
  local i
  for i in 1 2 3 4 5 6 7 8 9 10; do rm -rf "$WORK" 2>/dev/null && break; sleep 0.2; done
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -n "$TMUXSOCK" ] && tmux -L "$TMUXSOCK" has-session 2>/dev/null; then
    echo "--- screen ---" >&2
    tmux -L "$TMUXSOCK" capture-pane -p >&2 || true
  fi
  exit 1
}

# A tmux server of our own with an 80 x 25 shell in it, in the temporary folder.
start_tmux() {
  TMUXSOCK="tw-$1-$$"
  tmux -L "$TMUXSOCK" -f /dev/null new-session -d -x 80 -y 25 -s ed \
    "cd '$WORK' && env -i PATH='$PATH' HOME='$WORK' TERM=xterm-256color LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile"
  tmux -L "$TMUXSOCK" set-option -g status off >/dev/null
  wait_for '$'
}

screen() { tmux -L "$TMUXSOCK" capture-pane -p; }
screen_e() { tmux -L "$TMUXSOCK" capture-pane -p -e; }
row() { screen | sed -n "$1p"; }
row_e() { screen_e | sed -n "$1p"; }
state() { screen; tmux -L "$TMUXSOCK" display -p '#{cursor_x},#{cursor_y}'; }

# Waits (up to 15 seconds) until the screen holds this text.
wait_for() {
  local i
  for i in $(seq 1 300); do
    if screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.05
  done
  fail "the screen never showed: $1"
}

MENU_PAUSE=0.3

# Sends one key (tmux key name) and waits until the screen or the cursor has changed.
key() {
  local before i
  sleep "$MENU_PAUSE"
  before=$(state)
  tmux -L "$TMUXSOCK" send-keys "$1"
  for i in $(seq 1 300); do
    if [ "$(state)" != "$before" ]; then return 0; fi
    sleep 0.05
  done
  fail "no change on the screen after key $1"
}

# Sends one key that must change nothing visible, then gives it time to be taken.
quiet_key() {
  sleep "$MENU_PAUSE"
  tmux -L "$TMUXSOCK" send-keys "$1"
  sleep 0.4
}

# Sends a key and then waits for a text.
key_for() {
  sleep "$MENU_PAUSE"
  tmux -L "$TMUXSOCK" send-keys "$1"
  wait_for "$2"
}

# ENTER in a field editor, then wait for the entry menu: its ENTER help line is gone.
# (The greyed entry menu stays on the screen meanwhile, so its text alone tells nothing.)
enter_to_entry_menu() {
  local i
  sleep "$MENU_PAUSE"
  tmux -L "$TMUXSOCK" send-keys Enter
  for i in $(seq 1 300); do
    if ! screen | grep -qF "ENTER key accepts" && screen | grep -qF "F4 Done - Save Reminder"; then
      return 0
    fi
    sleep 0.05
  done
  fail "the entry menu did not come back after ENTER"
}

# Types text into a field one character at a time.
type_text() {
  local text=$1 i ch
  for ((i = 0; i < ${#text}; i++)); do
    ch=${text:i:1}
    if [ "$ch" = " " ]; then key Space; else
      local before j
      before=$(state)
      tmux -L "$TMUXSOCK" send-keys -l -- "$ch"
      for j in $(seq 1 300); do
        if [ "$(state)" != "$before" ]; then break; fi
        sleep 0.05
      done
      [ "$(state)" != "$before" ] || fail "typed '$ch' but nothing changed"
    fi
  done
}

# Runs the editor in the tmux shell; its exit status lands in $WORK/rc, and then "ended"
# shows. The word is spelt apart in the command, or the typed line itself would read as the
# end when the screen comes back, before the status has been written.
run_editor() {
  tmux -L "$TMUXSOCK" send-keys -l -- \
    "TICKWELL_TODAY=$TODAY TICKWELL_DRIVE_C='$WORK' '$TAVOK' ADDDEL 'C:\\TAVO\\'; echo rc=\$? >rc; echo en''ded"
  tmux -L "$TMUXSOCK" send-keys Enter
}

# The records of a data file as the data-file tool prints them, comments left out.
records() { "$REMDAT" print "$1" | grep -v '^#' | grep -v '^[[:space:]]*$' || true; }

expect_eq() {
  if [ "$1" != "$2" ]; then
    fail "$3"$'\n'"expected: [$2]"$'\n'"     got: [$1]"
  fi
}

expect_grep() {
  if ! grep -qE -- "$1" <<<"$2"; then fail "$3: no match for /$1/ in [$2]"; fi
}
