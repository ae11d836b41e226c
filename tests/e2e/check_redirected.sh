#!/usr/bin/env bash
# The check started from a terminal with its standard output sent to a file (as a login
# script may do): the notices still show on the terminal and wait for their keys, the file
# holds only the progress line, and the terminal is handed back as it was. Then the check
# in a terminal with no keys to be had (</dev/null): the notices nobody could answer are
# printed on the terminal once the program has ended.
set -uo pipefail
source "$(dirname "$0")/support/pane.bash" "$@"
TAVOK=$BUILD/dist/TAVOK.EXE
REMDAT=$BUILD/remdat
export LC_ALL=C.UTF-8

mkdir -p "$tmp/C/TAVO"
printf 'Y 01/01/93 7 New Year'"'"'s Day\nY 12/31/93 3 Old Year\n' >"$tmp/notes.txt"
"$REMDAT" write "$tmp/notes.txt" "$tmp/C/TAVO/TAVOK.DAT" || fatal "remdat"

start_pane "PS1='$ ' sh"

send "stty -g >'$tmp/before'; TICKWELL_DRIVE_C='$tmp/C' TICKWELL_TODAY=1993-12-30 '$TAVOK' CK 'C:\\TAVO\\' >'$tmp/out'; echo rc=\$?; stty -g >'$tmp/after'" Enter
wait_for "New Year's Day"
wait_for "Press any key to check for additional reminder messages ..."
wait_idle "$(program_pid TAVOK.EXE)"
notice_key x
wait_for "Old Year"
wait_idle "$(program_pid TAVOK.EXE)"
notice_key x
wait_for "rc=0"
wait_until '[ -s "$tmp/after" ]'

[ "$(cat "$tmp/out")" = "Checking for reminder notices ..." ] || fail "the file holds: $(od -c "$tmp/out")"
cmp -s "$tmp/before" "$tmp/after" || fail "terminal modes changed"
[ "$(tmux -L "$sock" display -p -t t '#{cursor_flag} #{alternate_on}')" = "1 0" ] ||
  fail "cursor or alternate screen not handed back"

send "clear; TICKWELL_DRIVE_C='$tmp/C' TICKWELL_TODAY=1993-12-30 '$TAVOK' CK 'C:\\TAVO\\' </dev/null; echo rc=\$?" Enter
wait_for "rc=0"
# Both notices' rows, the first scrolled up into the history.
tmux -L "$sock" capture-pane -p -t t -S -100 >"$tmp/left"
grep -qF "New Year's Day" "$tmp/left" || fail "no keys: the first notice is not left on the terminal"
grep -qF "Old Year" "$tmp/left" || fail "no keys: the second notice is not left on the terminal"
[ "$(grep -c 'Tickwell Note' "$tmp/left")" = 2 ] || fail "no keys: $(grep -c 'Tickwell Note' "$tmp/left") notices left"
[ "$(tmux -L "$sock" display -p -t t '#{alternate_on}')" = 0 ] || fail "no keys: alternate screen kept"

finish
