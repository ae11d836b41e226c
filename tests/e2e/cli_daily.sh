#!/usr/bin/env bash
# The daily commands as a user runs them, through pipes and in a real terminal (tmux):
# upcoming, search and add on a fresh installation, import adding then replacing, add
# refused while an editor has the notes open, the date in colour on a terminal only, and a
# check with no notes saying how to get some.
set -uo pipefail
source "$(dirname "$0")/support/pane.bash" "$@"
TW=$BUILD/tickwell
mkdir -p "$tmp/C"
tw_env=(env -i PATH=/usr/bin:/bin HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config"
        XDG_DATA_HOME="$tmp/home/.local/share" LC_ALL=C.UTF-8 TICKWELL_DRIVE_C="$tmp/C"
        TICKWELL_TODAY=2026-12-25)
tw() { "${tw_env[@]}" "$TW" "$@"; }
DAT=$tmp/C/TAVO/TAVOK.DAT
BAK=$tmp/C/TAVO/TAVOK.BAK

printf 'Y' | tw install >"$tmp/out" 2>&1 || { cat "$tmp/out"; fatal "install"; }

# A check with no notes: its own warning, then what to do.
mv "$DAT" "$tmp/saved.dat"
tw check </dev/null >"$tmp/out" 2>"$tmp/err"
[ $? -eq 99 ] || fail "check without notes: exit $?"
grep -q 'You must first create a database' "$tmp/out" || fail "the check's warning: $(cat "$tmp/out")"
grep -q 'run tickwell install' "$tmp/err" || fail "no word of tickwell install: $(cat "$tmp/err")"
mv "$tmp/saved.dat" "$DAT"

out=$(tw upcoming)
[ "$out" = "Thu 2026-12-31  in 6 days  New Year's Eve (yearly)
Fri 2027-01-01  in 7 days  New Year's Day (yearly)" ] || fail "upcoming: $out"
[ "$(tw upcoming 3)" = "Nothing is coming today or in the next 3 days." ] || fail "nothing coming"

out=$(tw add 12/29/26 "Anna's birthday, Müller" --yearly) || fail "add: $out"
[ "$out" = "Tue 2026-12-29  in 4 days  Anna's birthday, Müller (yearly)" ] || fail "add said: $out"
out=$(tw add 2026-12-24 x 2>&1)
[ $? -eq 1 ] && grep -q 'has passed' <<<"$out" || fail "a past one-time date: $out"
out=$(tw add 2026-13-01 x 2>&1)
[ $? -eq 1 ] && grep -q 'a month is 1 to 12 and a day 1 to 31' <<<"$out" ||
  fail "a bad date: $out"
out=$(tw search MÜLLER) || fail "search: $out"
grep -q "^Tue 2026-12-29  in 4 days  Anna's birthday, Müller (yearly)$" <<<"$out" || fail "search said: $out"
tw search dentist >/dev/null 2>&1 && fail "search found a dentist"
# Through a pipe, no colour.
tw upcoming | grep -q $'\033' && fail "colour through a pipe"

# import adds: the same export again changes nothing; a list with one new note adds it.
tw export >"$tmp/notes.txt" || fail "export"
before=$(md5sum <"$DAT")
out=$(tw import "$tmp/notes.txt") || fail "import of the export: $out"
[ "$out" = "Added 0 notes; skipped 6 already there; nothing written" ] || fail "import again: $out"
[ "$(md5sum <"$DAT")" = "$before" ] || fail "an import of nothing new changed the notes"
cp "$DAT" "$tmp/former.dat"
printf 'Y 01/01/93 7 New Year'"'"'s Day\nN 01/04/27 3 Dentist at nine\n' >"$tmp/more.txt"
out=$(tw import "$tmp/more.txt") || fail "import: $out"
[ "$(head -n 1 <<<"$out")" = "Added 1 note; skipped 1 already there; the notes before are in TAVOK.BAK" ] ||
  fail "import said: $out"
cmp -s "$BAK" "$tmp/former.dat" || fail "TAVOK.BAK is not the former file"
[ "$(tw export | grep -c .)" = 8 ] || fail "not 7 notes after the import: $(tw export)"
tw export | sed -n 2,3p | grep 'N 01/04/27 3 Dentist at nine' >/dev/null || fail "the file is not sorted: $(tw export)"
out=$(tw import --replace "$tmp/more.txt") || fail "import --replace: $out"
[ "$(head -n 1 <<<"$out")" = "Replaced 7 notes with 2" ] || fail "import --replace said: $out"
tw import --replace "$tmp/notes.txt" >/dev/null || fail "the notes back"

# In a terminal: the date in colour, and none with NO_COLOR; add refused beside an editor.
start_pane "env -i PATH=/usr/bin:/bin HOME='$tmp/home' TERM=xterm-256color LC_ALL=C.UTF-8 \
  TICKWELL_DRIVE_C='$tmp/C' TICKWELL_TODAY=2026-12-25 HISTFILE=/dev/null PS1='$ ' \
  bash --norc --noprofile"
run "'$TW' upcoming 4"
wait_for 'rc=0'
tmux -L "$sock" capture-pane -p -e -t t | grep -q $'\033\\[36mTue 2026-12-29' ||
  fail "no colour on the terminal: $(tmux -L "$sock" capture-pane -p -e -t t | cat -v)"
run "NO_COLOR=1 '$TW' upcoming 4"
wait_for 'rc=0'
tmux -L "$sock" capture-pane -p -e -t t | grep 'Tue 2026' | grep -q $'\033\\[36m' &&
  fail "colour with NO_COLOR"

before=$(md5sum <"$DAT")
run "'$TW' edit"
wait_for 'F1 Add  F2 Modify  F3 Delete  F4 Search  F5 Quit'
out=$(tw add 12/31/26 "Party" 2>&1)
[ $? -eq 1 ] && grep -q 'close the editor and add again' <<<"$out" || fail "add beside the editor: $out"
[ "$(md5sum <"$DAT")" = "$before" ] || fail "add beside the editor changed the notes"
wait_idle "$(program_pid TAVOK.EXE)"
send F5
wait_for 'rc='
out=$(tw add 12/31/26 "Party" 2>&1) || fail "add after the editor: $out"

finish
