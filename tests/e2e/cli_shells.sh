#!/usr/bin/env bash
# The daily commands with the shells and terminals around them: the completion scripts
# loaded by bash, zsh and fish (and bash's and fish's offering commands, options, values and
# the notes' texts), --json read by a JSON parser other than ours, and in a real terminal
# (tmux) remove's one question and month's colours, and its marks without colour.
set -uo pipefail
source "$(dirname "$0")/support/pane.bash" "$@"
TW=$BUILD/tickwell
mkdir -p "$tmp/C" "$tmp/home"
tw_env=(env -i PATH="$BUILD:/usr/bin:/bin" HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config"
        XDG_DATA_HOME="$tmp/home/.local/share" LC_ALL=C.UTF-8 TICKWELL_DRIVE_C="$tmp/C"
        TICKWELL_TODAY=2026-12-25)
tw() { "${tw_env[@]}" "$TW" "$@"; }

printf 'Y' | tw install >"$tmp/out" 2>&1 || { cat "$tmp/out"; fatal "install"; }
tw add 12/29 "Anna's birthday" >/dev/null && tw add 2027-1-4 Dentist at nine >/dev/null ||
  fail "the notes for the test"

# Each shell reads its script.
bash -n "$SRC/completion/tickwell.bash" || fail "bash -n"
zsh -n "$SRC/completion/_tickwell" || fail "zsh -n"
fish -n "$SRC/completion/tickwell.fish" || fail "fish -n"

# bash, as it calls the completion: the words so far, the last one being typed.
complete_bash() {
  "${tw_env[@]}" bash --norc -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    _tickwell; printf "%s\n" "${COMPREPLY[@]}"' _ "$SRC/completion/tickwell.bash" tickwell "$@"
}
[ "$(complete_bash upc)" = upcoming ] || fail "bash, a command: $(complete_bash upc)"
[ "$(complete_bash remove --d)" = --date ] || fail "bash, an option: $(complete_bash remove --d)"
[ "$(complete_bash remove "")" = "New\\ Year\\'s\\ Day
Dentist\\ at\\ nine
Valentine\\'s\\ Day
April\\ Fools\\'\\ Day
Halloween
Anna\\'s\\ birthday
New\\ Year\\'s\\ Eve" ] || fail "bash, the texts: $(complete_bash remove "")"
[ "$(complete_bash change '"den')" = "Dentist at nine" ] || fail "bash, in quotes: $(complete_bash change '"den')"
# bash splits --date=fr at the '='.
[ "$(complete_bash change x --date = fr)" = fri ] || fail "bash, --date=: $(complete_bash change x --date = fr)"
[ "$(complete_bash change x --date = | head -n 2)" = "today
tomorrow" ] || fail "bash, --date= alone: $(complete_bash change x --date =)"
[ "$(complete_bash login o)" = "on
off" ] || fail "bash, login: $(complete_bash login o)"

# fish, as it completes a command line.
complete_fish() {
  "${tw_env[@]}" fish --no-config -c "source '$SRC/completion/tickwell.fish'; complete -C '$1'"
}
[ "$(complete_fish 'tickwell rem')" = remove ] || fail "fish, a command: $(complete_fish 'tickwell rem')"
complete_fish 'tickwell change ' | grep -qx "Dentist at nine" || fail "fish, the texts: $(complete_fish 'tickwell change ')"
complete_fish 'tickwell change x --date=f' | grep -qx -- "--date=fri" ||
  fail "fish, --date=: $(complete_fish 'tickwell change x --date=f')"

# --json, read by Python's parser.
for cmd in "upcoming --json" "search dentist --json" "due --json"; do
  # shellcheck disable=SC2086
  tw $cmd | python3 -m json.tool >/dev/null || fail "$cmd is no JSON: $(tw $cmd)"
done
tw search --json ann | python3 -c 'import json, sys
n = json.load(sys.stdin)
assert n == [{"date": "2026-12-29", "stored": "12/29/26", "text": "Anna\u0027s birthday",
              "notice": 7, "yearly": True, "days_left": 4}], n' || fail "search --json said otherwise"
tw due >/dev/null || fail "due with notes due: exit $?"

# A terminal: one question for remove, the month in colour, and without colour its marks.
start_pane "env -i PATH=/usr/bin:/bin HOME='$tmp/home' TERM=xterm-256color LC_ALL=C.UTF-8 \
  TICKWELL_DRIVE_C='$tmp/C' TICKWELL_TODAY=2026-12-25 HISTFILE=/dev/null PS1='$ ' \
  bash --norc --noprofile"
run "'$TW' remove dentist"
wait_for 'Remove this note? [y/N]'
send y
wait_for 'rc=0'
screen | grep -q '^Removed 1 note; the notes before are in' || fail "remove said: $(screen)"
[ "$(tw search dentist 2>&1)" = 'tickwell: no note holds "dentist"' ] || fail "the note is still there"

run "'$TW' month"
wait_for 'rc=0'
colours=$(tmux -L "$sock" capture-pane -p -e -t t)
grep -q $'\033\\[1m\033\\[36m29\\|\033\\[1;36m29' <<<"$colours" ||
  fail "a day with notes is not bold cyan: $(cat -v <<<"$colours")"
grep -q $'\033\\[7m25' <<<"$colours" || fail "today is not reversed: $(cat -v <<<"$colours")"
grep -q '\[29\]' <<<"$colours" && fail "marks with colour: $(screen)"
run "NO_COLOR=1 '$TW' month"
wait_for 'rc=0'
tmux -L "$sock" capture-pane -p -e -t t | grep -q $'\033\\[[0-9;]*[1-9][0-9;]*m' &&
  fail "colour with NO_COLOR: $(tmux -L "$sock" capture-pane -p -e -t t | cat -v)"
screen | grep -q '^ 20   21   22   23   24   25\*  26$' || fail "today unmarked: $(screen)"
screen | grep -q '^ 27   28  \[29\]  30  \[31\]$' || fail "the days with notes: $(screen)"

finish
