#!/usr/bin/env bash
# TAVSETUP in a real terminal (tmux), run from build/dist with drives C: and D: mapped to
# temporary folders, answered key by key as a user would; then the installed C:\REMCK.BAT
# through tickwell-cmd shows a note due today, and C:\REMADD.BAT opens the editor.
set -uo pipefail
BUILD=$(cd "$1" && pwd)
DIST=$BUILD/dist

source "$(dirname "$0")/support/pane.bash" installer
mkdir -p "$tmp/C" "$tmp/D"

# New Year's Day is one of the starting notes: due on this date.
start_pane \
  "cd '$DIST' && env -i PATH='$PATH' HOME='$tmp' TERM=xterm-256color LC_ALL=C.UTF-8 \
   TICKWELL_DRIVE_C='$tmp/C' TICKWELL_DRIVE_D='$tmp/D' TICKWELL_TODAY=2027-01-01 \
   HISTFILE=/dev/null PS1='$ ' bash --norc --noprofile"

# ---- the installation ----
run ./TAVSETUP.EXE
wait_text 'Which drive do you wish to install on? C D' || exit 1
[ "$(pane | sed -n 1p)" = "     Tickwell  Installation" ] || fail "title row: $(pane | sed -n 1p)"
[ "$(pane | sed -n 3p)" = "Please wait a moment while we check out your PC ..." ] ||
  fail "second title row: $(pane | sed -n 3p)"
send e
sleep 0.3
pane | grep -q 'You have selected' && fail "a letter outside the list was taken"
send d
wait_text 'You have selected to install on Drive D. Is this selection'
wait_text 'correct (Y or N) ?'
send n
for _ in $(seq 1 100); do [ "$(pane | grep -c 'Which drive')" = 2 ] && break; sleep 0.1; done
[ "$(pane | grep -c 'Which drive')" = 2 ] || fail "N did not ask again"
send d
for _ in $(seq 1 100); do [ "$(pane | grep -c 'Is this selection')" = 2 ] && break; sleep 0.1; done
send Y
wait_text 'rc=' || exit 1
pane | grep -qx 'rc=0' || fail "installer exit: $(pane | grep rc=)"
pane | grep -qx 'correct (Y or N) ? Y' || fail "the answer was not echoed"
pane | grep -qx 'automatically.' || fail "no success text"
[ -x "$tmp/D/TAVO/TAVOK.EXE" ] && [ -s "$tmp/D/TAVO/TAVOK.DAT" ] || fail "D:\\TAVO incomplete"
printf 'echo off\r\nD:\\TAVO\\TAVOK CK D:\\TAVO\\\r\necho on\r\n' | cmp -s - "$tmp/C/REMCK.BAT" ||
  fail "REMCK.BAT: $(od -c "$tmp/C/REMCK.BAT")"

# ---- C:\REMCK.BAT shows the note due today, and waits for a key ----
run "./tickwell-cmd 'C:\\REMCK.BAT'"
wait_text "New Year's Day" || exit 1
wait_text 'Today is Friday January 1, 2027'
wait_text 'Press any key to check for additional reminder messages ...'
send Space
wait_text 'rc=' || exit 1
pane | grep -qx 'rc=0' || fail "REMCK exit: $(pane | grep rc=)"
pane | grep -qF "New Year's Day" && fail "the notice stayed on the screen"

# ---- C:\REMADD.BAT opens the editor ----
run "./tickwell-cmd 'C:\\REMADD.BAT'"
wait_text 'F1 Add  F2 Modify  F3 Delete  F4 Search  F5 Quit' || exit 1
# The menu shows before its short pause, and a key pressed during the pause is dropped
# as typed ahead: press F5 again until the editor has taken it.
for _ in $(seq 1 20); do
  send F5
  for _ in $(seq 1 10); do pane | grep -q 'rc=' && break 2; sleep 0.1; done
done
wait_text 'rc=' || exit 1
pane | grep -qx 'rc=0' || fail "REMADD exit: $(pane | grep rc=)"

if [ $fails -ne 0 ]; then echo "$fails failure(s)"; exit 1; fi
echo "installer in a terminal: all good"
