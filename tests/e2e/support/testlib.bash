# The start every end-to-end script shares, and its one way to fail.
#
#   source "$(dirname "$0")/support/testlib.bash" "$@"     # BUILD_DIR SOURCE_DIR
#
# gives
#   BUILD, SRC   the build and the source folder, absolute
#   TEST_NAME    the script's name without .sh
#   tmp          a fresh folder of the script's own, taken away at the end
#   HOME, XDG_*  private folders under $tmp/home: nothing reaches the user's own
#   sock         the name of the script's own tmux server (tmux -L "$sock"), ended at the end
#   fail MSG     a check failed: it is said and counted, and the script goes on
#   fatal MSG    the script cannot go on: fail, the screen of its terminal, and the end
#   at_exit CMD  CMD runs at the end, before $tmp goes
#   finish       the last line: "TEST_NAME: all passed", or the count of failures
# However the script ends, its exit status is 1 when any check failed.

BUILD=$(cd "$1" && pwd)
SRC=$(cd "${2:-$(dirname "${BASH_SOURCE[0]}")/../../..}" && pwd)
TEST_NAME=$(basename "$0" .sh)

tmp=$(mktemp -d)
sock=tw-$TEST_NAME-$$
fails=0
tw_at_exit=()

export HOME=$tmp/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
export XDG_STATE_HOME=$HOME/.local/state XDG_CACHE_HOME=$HOME/.cache
unset XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS
mkdir -p "$HOME"

fail() {
  echo "FAIL: $*"
  fails=$((fails + 1))
}

fatal() {
  fail "$@"
  if tmux -L "$sock" has-session 2>/dev/null; then
    echo "--- screen ---"
    tmux -L "$sock" capture-pane -p || true
  fi
  exit 1
}

at_exit() { tw_at_exit+=("$1"); }

finish() {
  [ "$fails" -eq 0 ] && echo "$TEST_NAME: all passed"
  exit 0
}

tw_end() {
  local rc=$? hook
  for hook in "${tw_at_exit[@]}"; do eval "$hook" || true; done
  tmux -L "$sock" kill-server 2>/dev/null || true
  # A shell in a pane may still be going down and writing its last bytes into $tmp.
  for _ in 1 2 3 4 5 6 7 8 9 10; do rm -rf "$tmp" 2>/dev/null && break; sleep 0.2; done
  if [ "$fails" -gt 0 ]; then
    echo "$TEST_NAME: $fails failure(s)"
    exit 1
  fi
  exit "$rc"
}
trap tw_end EXIT
