#!/usr/bin/env bash
# TAVSETUP in a real terminal (tmux), run from build/dist with drives C: and D: mapped to
# temporary folders, answered key by key as a user would; then the installed C:\REMCK.BAT
# through tickwell-cmd shows a note due today, and C:\REMADD.BAT opens the editor.
set -uo pipefail
source "$(dirname "$0")/support/pane.bash" "$@"
DIST=$BUILD/dist
mkdir -p "$tmp/C" "$tmp/D"

# New Year's Day is one of the starting notes: due on this date.
start_pane \
  "cd '$DIST' && env -i PATH='$PATH' HOME='$tmp' TERM=xterm-256color LC_ALL=C.UTF-8 \
   TICKWELL_DRIVE_C='$tmp/C' TICKWELL_DRIVE_D='$tmp/D' TICKWELL_TODAY=2027-01-01 \
   HISTFILE=/dev/null PS1='$ ' bash --norc --noprofile"

# ---- the installation ----
run ./TAVSETUP.EXE
wait_for 'Which drive do you wish to install on? C D'
[ "$(screen | sed -n 1p)" = "     Tickwell  Installation" ] || fail "title row: $(screen | sed -n 1p)"
[ "$(screen | sed -n 3p)" = "Please wait a moment while we check out your PC ..." ] ||
  fail "second title row: $(screen | sed -n 3p)"
# E is not in the list: the D typed after it is what answers.
wait_idle "$(program_pid TAVSETUP.EXE)"
send e
send d
wait_for 'You have selected to install on Drive D. Is this selection'
screen | grep -q 'Drive E' && fail "a letter outside the list was taken"
wait_for 'correct (Y or N) ?'
send n
wait_until '[ "$(screen | grep -c "Which drive")" = 2 ]' # N asks again
send d
wait_until '[ "$(screen | grep -c "Is this selection")" = 2 ]'
send Y
wait_for 'rc='
screen | grep -qx 'rc=0' || fail "installer exit: $(screen | grep rc=)"
screen | grep -qx 'correct (Y or N) ? Y' || fail "the answer was not echoed"
screen | grep -qx 'automatically.' || fail "no success text"
[ -x "$tmp/D/TAVO/TAVOK.EXE" ] && [ -s "$tmp/D/TAVO/TAVOK.DAT" ] || fail "D:\\TAVO incomplete"
printf 'echo off\r\nD:\\TAVO\\TAVOK CK D:\\TAVO\\\r\necho on\r\n' | cmp -s - "$tmp/C/REMCK.BAT" ||
  fail "REMCK.BAT: $(od -c "$tmp/C/REMCK.BAT")"

# ---- C:\REMCK.BAT shows the note due today, and waits for a key ----
run "./tickwell-cmd 'C:\\REMCK.BAT'"
wait_for "New Year's Day"
wait_for 'Today is Friday January 1, 2027'
wait_for 'Press any key to check for additional reminder messages ...'
wait_idle "$(program_pid TAVOK.EXE)"
notice_key Space
wait_for 'rc='
screen | grep -qx 'rc=0' || fail "REMCK exit: $(screen | grep rc=)"
screen | grep -qF "New Year's Day" && fail "the notice stayed on the screen"

# ---- C:\REMADD.BAT opens the editor ----
run "./tickwell-cmd 'C:\\REMADD.BAT'"
wait_for 'F1 Add  F2 Modify  F3 Delete  F4 Search  F5 Quit'
# The menu shows before its short pause, and a key pressed during the pause is dropped
# as typed ahead: F5 goes once the editor waits for it.
wait_idle "$(program_pid TAVOK.EXE)"
send F5
wait_for 'rc='
screen | grep -qx 'rc=0' || fail "REMADD exit: $(screen | grep rc=)"

finish
