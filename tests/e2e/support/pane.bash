# Shared by the scripts that type into a real terminal: a tmux server of the script's own
# (on testlib.bash's $sock), ways to type and to read the screen back, and the markers that
# say a program has taken in what was typed. A script never sleeps a fixed time to decide
# that nothing happened: it waits for one of these, each with a generous deadline.
#   source "$(dirname "$0")/support/pane.bash" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/testlib.bash" "$@"

# An 80 x 25 terminal running COMMAND (a shell, as a rule), ready once it shows its "$".
start_pane() {
  tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -s t "$1" || fatal "tmux"
  tmux -L "$sock" set -g status off >/dev/null
  wait_for '$'
}

screen() { tmux -L "$sock" capture-pane -p "$@"; }
send() { tmux -L "$sock" send-keys "$@"; }
# A command line for the shell in the pane; "rc=" and its exit status show when it ends.
run() { send "clear; $1; echo \"rc=\$?\"" Enter; }

# Sends keys that answer a notice on the screen now: a notice takes no key in its first half
# second in sight, so they go once it has been there longer than that.
notice_key() {
  sleep 0.6
  send "$@"
}

# Waits (up to 20 s) until the screen holds TEXT.
wait_for() {
  local i
  for i in $(seq 1 400); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fatal "the screen never showed: $1"
}

# Waits (up to 20 s) until the shell command TEST succeeds.
wait_until() {
  local i
  for i in $(seq 1 400); do
    eval "$1" && return 0
    sleep 0.05
  done
  fatal "never: $1"
}

# The process id of the program NAME running in the terminal of the pane TARGET (the
# active one when not given), started there directly or by another program.
program_pid() {
  local shell pid i target=()
  [ -n "${2:-}" ] && target=(-t "$2")
  shell=$(tmux -L "$sock" display -p "${target[@]}" '#{pane_pid}')
  for i in $(seq 1 400); do
    pid=$(pgrep -n -s "$shell" -x "$1") && { echo "$pid"; return 0; }
    sleep 0.05
  done
  fatal "$1 never ran in the pane"
}

# The keys sent so far have left tmux and the terminal's input: the program has read them.
# (Only where the program reads the terminal raw: a line not yet ended stays counted.)
taken_in() {
  local tty i
  tmux -L "$sock" display -p '' >/dev/null # the keys have gone out of tmux
  tty=$(tmux -L "$sock" display -p '#{pane_tty}')
  for i in $(seq 1 400); do
    python3 -c 'import fcntl, os, struct, sys, termios
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
sys.exit(struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0] != 0)' "$tty" &&
      return 0
    sleep 0.05
  done
  fatal "the keys were never taken in"
}

# The program PID waits for a key with everything typed before handled and drawn: it has
# slept in its key poll at three looks in a row. Keys still in the terminal's input wake it
# at once, and neither a menu's pause before it listens nor a burst of keys being worked
# through sleeps there.
wait_idle() {
  local calm=0 i
  for i in $(seq 1 400); do
    if grep -q poll "/proc/$1/wchan" 2>/dev/null; then
      calm=$((calm + 1))
      [ "$calm" -ge 3 ] && return 0
    else
      calm=0
    fi
    sleep 0.05
  done
  fatal "the program (pid $1) never waited for a key"
}
