# Shared by the scripts that type into a real terminal: a temporary folder ($tmp), a tmux
# server of the script's own (socket $sock), a count of failures, and ways to type and to
# read the screen back.
#   source support/pane.bash NAME
tmp=$(mktemp -d)
sock=tw-$1-$$
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null
  # The shell in the pane may still be going down and writing its last bytes.
  for _ in 1 2 3 4 5 6 7 8 9 10; do rm -rf "$tmp" 2>/dev/null && break; sleep 0.2; done
}
trap cleanup EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

pane() { tmux -L "$sock" capture-pane -p -t t; }
wait_text() {  # waits up to 20 s for a text on the screen
  for _ in $(seq 1 200); do pane | grep -qF -- "$1" && return 0; sleep 0.1; done
  fail "the screen never showed: $1"
  pane
  return 1
}
send() { tmux -L "$sock" send-keys -t t "$@"; }
run() { send "clear; $1; echo \"rc=\$?\"" Enter; }

# An 80 x 25 terminal running COMMAND (a shell, as a rule), ready once it shows its "$".
start_pane() {
  tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -s t "$1" ||
    { echo "FAIL: tmux"; exit 1; }
  tmux -L "$sock" set -g status off >/dev/null
  wait_text '$' || exit 1
}

