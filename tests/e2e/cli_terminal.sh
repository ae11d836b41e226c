#!/usr/bin/env bash
# tickwell from the build tree in a real terminal (tmux), as a new user types it: install
# (the installer of build/dist, answered key by key), check (the framed notice of a note
# due today, taken with a key) and edit (the editor's menu, left with F5).
set -uo pipefail
source "$(dirname "$0")/support/pane.bash" "$@"
TW=$BUILD/tickwell
mkdir -p "$tmp/C" "$tmp/D"

# New Year's Day, one of the starting notes, is due on this date.
start_pane \
  "cd '$tmp/home' && env -i PATH='$PATH' HOME='$tmp/home' TERM=xterm-256color LC_ALL=C.UTF-8 \
   TICKWELL_DRIVE_C='$tmp/C' TICKWELL_DRIVE_D='$tmp/D' TICKWELL_TODAY=2027-01-01 \
   XDG_CONFIG_HOME='$tmp/home/.config' HISTFILE=/dev/null PS1='$ ' bash --norc --noprofile"

run "'$TW' install"
wait_for 'Which drive do you wish to install on? C D'
send d
wait_for 'correct (Y or N) ?'
send y
wait_for 'rc='
screen | grep -q 'rc=0' || fail "install ended with $(screen | grep rc=)"
screen | grep -qF 'tickwell edit' || fail "install does not name tickwell edit"
[ -f "$tmp/D/TAVO/TAVOK.EXE" ] || fail "nothing installed on D:"

run "'$TW' check"
wait_for "New Year's Day"
screen | grep -qF '≡ Tickwell Note ≡' || fail "the notice is not framed"
screen | grep -qF 'Today is Friday January 1, 2027' || fail "the notice's date line"
notice_key Space
wait_for 'rc='
screen | grep -q 'rc=0' || fail "check ended with $(screen | grep rc=)"

run "'$TW' edit"
wait_for 'F1 Add  F2 Modify  F3 Delete  F4 Search  F5 Quit'
wait_idle "$(program_pid TAVOK.EXE)"
send F5
wait_for 'rc='
screen | grep -q 'rc=0' || fail "edit ended with $(screen | grep rc=)"

finish
