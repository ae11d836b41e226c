#!/usr/bin/env bash
# tickwell from the build tree in a real terminal (tmux), as a new user types it: install
# (the installer of build/dist, answered key by key), check (the framed notice of a note
# due today, taken with a key) and edit (the editor's menu, left with F5).
set -uo pipefail
BUILD=$(cd "$1" && pwd)
TW=$BUILD/tickwell

tmp=$(mktemp -d)
mkdir -p "$tmp/C" "$tmp/D" "$tmp/home"
sock=tw-cli-terminal-$$
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null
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

# New Year's Day, one of the starting notes, is due on this date.
tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -s t \
  "cd '$tmp/home' && env -i PATH='$PATH' HOME='$tmp/home' TERM=xterm-256color LC_ALL=C.UTF-8 \
   TICKWELL_DRIVE_C='$tmp/C' TICKWELL_DRIVE_D='$tmp/D' TICKWELL_TODAY=2027-01-01 \
   XDG_CONFIG_HOME='$tmp/home/.config' HISTFILE=/dev/null PS1='$ ' bash --norc --noprofile" ||
  { echo "FAIL: tmux"; exit 1; }
tmux -L "$sock" set -g status off >/dev/null
wait_text '$' || exit 1

run "'$TW' install"
wait_text 'Which drive do you wish to install on? C D' || exit 1
send d
wait_text 'correct (Y or N) ?' || exit 1
send y
wait_text 'rc=' || exit 1
pane | grep -q 'rc=0' || fail "install ended with $(pane | grep rc=)"
pane | grep -qF 'tickwell edit' || fail "install does not name tickwell edit"
[ -f "$tmp/D/TAVO/TAVOK.EXE" ] || fail "nothing installed on D:"

run "'$TW' check"
wait_text "New Year's Day" || exit 1
pane | grep -qF '≡ Tickwell Note ≡' || fail "the notice is not framed"
pane | grep -qF 'Today is Friday January 1, 2027' || fail "the notice's date line"
send Space
wait_text 'rc=' || exit 1
pane | grep -q 'rc=0' || fail "check ended with $(pane | grep rc=)"

run "'$TW' edit"
wait_text 'F1 Add  F2 Modify  F3 Delete  F4 Search  F5 Quit' || exit 1
sleep 0.3
send F5
wait_text 'rc=' || exit 1
pane | grep -q 'rc=0' || fail "edit ended with $(pane | grep rc=)"

[ "$fails" -eq 0 ] && echo "cli_terminal: all passed"
[ "$fails" -eq 0 ]
