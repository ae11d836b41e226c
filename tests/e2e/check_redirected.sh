#!/usr/bin/env bash
# The check started from a terminal with its standard output sent to a file (as a login
# script may do): the notices still show on the terminal and wait for their keys, the file
# holds only the progress line, and the terminal is handed back as it was. Then the check
# in a terminal with no keys to be had (</dev/null): the notices nobody could answer are
# printed on the terminal once the program has ended.
set -uo pipefail
BUILD=$1
TAVOK=$BUILD/dist/TAVOK.EXE
REMDAT=$BUILD/remdat
export LC_ALL=C.UTF-8

tmp=$(mktemp -d)
sock=tw-checkredir-$$
cleanup() { tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

mkdir -p "$tmp/C/TAVO"
printf 'Y 01/01/93 7 New Year'"'"'s Day\nY 12/31/93 3 Old Year\n' >"$tmp/notes.txt"
"$REMDAT" write "$tmp/notes.txt" "$tmp/C/TAVO/TAVOK.DAT" || { echo "FAIL: remdat"; exit 1; }

tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -s t \
  "PS1='$ ' sh" || { echo "FAIL: tmux"; exit 1; }
tmux -L "$sock" set -g status off
pane() { tmux -L "$sock" capture-pane -p -t t; }
wait_text() {
  for _ in $(seq 1 200); do pane | grep -qF -- "$1" && return 0; sleep 0.1; done
  fail "the screen never showed: $1"
  return 1
}

tmux -L "$sock" send-keys -t t "stty -g >'$tmp/before'; TICKWELL_DRIVE_C='$tmp/C' TICKWELL_TODAY=1993-12-30 '$TAVOK' CK 'C:\\TAVO\\' >'$tmp/out'; echo rc=\$?; stty -g >'$tmp/after'" Enter
wait_text "New Year's Day" || exit 1
wait_text "Press any key to check for additional reminder messages ..."
tmux -L "$sock" send-keys -t t x
wait_text "Old Year"
tmux -L "$sock" send-keys -t t x
wait_text "rc=0"
for _ in $(seq 1 50); do [ -s "$tmp/after" ] && break; sleep 0.1; done

[ "$(cat "$tmp/out")" = "Checking for reminder notices ..." ] || fail "the file holds: $(od -c "$tmp/out")"
cmp -s "$tmp/before" "$tmp/after" || fail "terminal modes changed"
[ "$(tmux -L "$sock" display -p -t t '#{cursor_flag} #{alternate_on}')" = "1 0" ] ||
  fail "cursor or alternate screen not handed back"

tmux -L "$sock" send-keys -t t "clear; TICKWELL_DRIVE_C='$tmp/C' TICKWELL_TODAY=1993-12-30 '$TAVOK' CK 'C:\\TAVO\\' </dev/null; echo rc=\$?" Enter
wait_text "rc=0"
# Both notices' rows, the first scrolled up into the history.
tmux -L "$sock" capture-pane -p -t t -S -100 >"$tmp/left"
grep -qF "New Year's Day" "$tmp/left" || fail "no keys: the first notice is not left on the terminal"
grep -qF "Old Year" "$tmp/left" || fail "no keys: the second notice is not left on the terminal"
[ "$(grep -c 'Tickwell Note' "$tmp/left")" = 2 ] || fail "no keys: $(grep -c 'Tickwell Note' "$tmp/left") notices left"
[ "$(tmux -L "$sock" display -p -t t '#{alternate_on}')" = 0 ] || fail "no keys: alternate screen kept"

if [ $fails -ne 0 ]; then echo "$fails failure(s)"; exit 1; fi
echo "check with redirected output: all good"
