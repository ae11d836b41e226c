#!/usr/bin/env bash
# Keys as people type them in a real terminal: bursts and pastes land whole, a burst of F4s
# browses one step per F4, a key pressed before a notice is shown never answers it. And the
# terminal used well: the block cursor while a field waits and the user's shape back at the
# end, line mode on a terminal without cursor addressing, a larger terminal centred, a
# smaller one told, no frame left after a resize.
source "$(dirname "$0")/support/editor.bash" "$@"
export LC_ALL=C.UTF-8

cat >"$WORK/start.txt" <<'NOTES'
Y 07/01/93 7 Note one
Y 08/01/93 7 Note two
Y 09/01/93 7 Note three
Y 10/01/93 7 Note four
NOTES
"$REMDAT" write "$WORK/start.txt" "$WORK/TAVO/TAVOK.DAT"
mkdir -p "$WORK/CHK"
printf 'Y 06/16/93 7 Dentist at nine\n' >"$WORK/due.txt"
"$REMDAT" write "$WORK/due.txt" "$WORK/CHK/TAVOK.DAT"

cells() { local line; line=$(row "$1"); echo "${line:$(($2 - 1)):$(($3 - $2 + 1))}"; }
date_field() { cells 7 6 15; }
event_row() { cells 10 6 75 | sed 's/ *$//'; }
days_field() { cells 13 6 9; }
bytes() { cat "$WORK/bytes" 2>/dev/null; }
# The cursor-shape sequences (DECSCUSR) the programs have sent so far, one a line.
shapes() { bytes | grep -aoE $'\e\\[[0-9] q' | tr -d '\033' || true; }

start_tmux
tmux -L "$sock" pipe-pane -o "cat >>'$WORK/bytes'"
run_editor
wait_for "F5 Quit"

# ---- F4s in one burst: one browse step each, from the first note after today, wrapping
ready
send F4 F4 F4
wait_for "Note three"
ready # every F4 of the burst handled: a step too many would show now
expect_eq "$(event_row)" "Note three" "three F4s at once are three steps"
ready
send F4 F4 F4
wait_for "Note two"
ready
expect_eq "$(event_row)" "Note two" "three more F4s wrap round to the second note"

# ---- a new note: eight Backspaces and a date in one write, a pasted event, a pasted count
key_for F1 "F4 Done - Save Reminder"
key_for F1 "ENTER key accepts your data"
expect_eq "$(date_field)" " 06/15/93 " "a new note starts with today's date"
wait_until "shapes | grep -qx '\\[1 q'"
send -l -- "$(printf '\x7f%.0s' 1 2 3 4 5 6 7 8)12/25/93"
wait_for " 12/25/93 "
key_for Enter "(Y or N)?"
key_for y "F4 Done - Save Reminder"
key F2
# Accepted characters go in, a tilde and a tab are ignored.
send -l -- "$(printf 'Choir at~ eight,\tbring the music')"
wait_for "bring the music"
expect_eq "$(event_row)" "Choir at eight,bring the music" "the pasted event"
enter_to_entry_menu
key F3
key BSpace
send -l -- "9x8765"   # digits only, three at most
wait_for "987"
expect_eq "$(days_field)" "987 " "the pasted count keeps to its field"
enter_to_entry_menu
key_for F4 "F5 Quit"
expect_grep "^Y 12/25/93 987 Choir at eight,bring the music$" "$(records "$WORK/TAVO/TAVOK.DAT")" \
  "the note as pasted, on disk"

ready
send F5
wait_for "ended"
expect_eq "$(cat "$WORK/rc")" "rc=0" "editor exit status"
# The block while the fields waited, then the underline, and the terminal's own at the end.
last=$(shapes | tail -n 2 | tr '\n' ' ')
expect_eq "$last" "[3 q [2 q " "the underline at the end, then the description's reset (Se)"

# ---- a key pressed before the notice is shown is dropped; the notice waits for a new one
# The check starts once the key has been typed: the terminal has echoed it on the line
# below "armed", and the file "go" lets the command line go on.
shapes_before=$(shapes | wc -l)
send -l -- "clear; echo ar''med; until [ -e go ]; do sleep 0.05; done; TICKWELL_TODAY=$TODAY TICKWELL_DRIVE_C='$WORK' '$TAVOK' CK 'C:\\CHK\\'; echo check-ended"
send Enter
wait_until '[ "$(row 1)" = armed ]'
send x
wait_until '[ "$(row 2)" = x ]'
touch "$WORK/go"
wait_for "Press any key to check for additional reminder messages"
ready # the key typed before has been taken in
screen | grep -qF "check-ended" && fail "the key typed before the notice answered it"
notice_key Space
wait_for "check-ended"
# The check never shows the block, so it leaves the user's own cursor shape alone.
expect_eq "$(shapes | wc -l)" "$shapes_before" "cursor shapes sent by a check"

# ---- sizes: centred on a larger terminal, one line on a smaller one, nothing left after
"$REMDAT" write "$WORK/due.txt" "$WORK/CHK/TAVOK.DAT"
tmux -L "$sock" set-option -g alternate-screen off >/dev/null   # the hardest case
send -l -- "clear; TICKWELL_TODAY=$TODAY TICKWELL_DRIVE_C='$WORK' '$TAVOK' CK 'C:\\CHK\\'; echo size-ended"
send Enter
wait_for "Dentist at nine"
tmux -L "$sock" resize-window -x 100 -y 31
wait_until '[ "$(cells 7 11 17)" = "   ╔═══" ]' # the frame centred: 10 columns, 3 rows in
tmux -L "$sock" resize-window -x 60 -y 20
wait_for "at least 76 x 20"   # the frame and the line above it
screen | grep -q "[║╔═]" && fail "frame pieces on a terminal too small for it"
tmux -L "$sock" resize-window -x 80 -y 25
wait_for "Dentist at nine"
ready
notice_key Space
wait_for "size-ended"
screen | grep -q "[║╔═]" && fail "frame lines left on the shell's screen after the resize"

# ---- line mode: TERM=dumb gets the screens as plain text and not one escape byte
"$REMDAT" write "$WORK/due.txt" "$WORK/CHK/TAVOK.DAT"
# The key goes in once the program waits for it (its process id in $WORK/pid), and a notice
# has been in sight for longer than the half second in which it takes no key.
in_line_mode() {  # key bytes, output file, program arguments
  local keys=$1 out=$2
  shift 2
  rm -f "$WORK/pid"
  { wait_until '[ -s "$WORK/pid" ]' >&2 && wait_idle "$(cat "$WORK/pid")" >&2 && sleep 0.6 &&
    printf "$keys"; } |
    TERM=dumb TICKWELL_TODAY=$TODAY TICKWELL_DRIVE_C=$WORK timeout 60 \
      script -q -e -c "echo \$\$ >'$WORK/pid'; exec '$TAVOK' $*" /dev/null >"$WORK/$out" 2>&1
}
in_line_mode ' ' dumb.out CK "'C:\\CHK\\'" || fail "check in line mode: exit $?"
grep -qF "Dentist at nine" "$WORK/dumb.out" || fail "line mode: no notice text"
grep -qF "║ Today is Tuesday June 15, 1993" "$WORK/dumb.out" || fail "line mode: no framed notice"
grep -q $'\e' "$WORK/dumb.out" && fail "line mode: escape bytes sent"
in_line_mode '\033[15~' dumbed.out ADDDEL "'C:\\TAVO\\'" || fail "editor in line mode: exit $?"
grep -qF "F1 Add  F2 Modify  F3 Delete  F4 Search  F5 Quit" "$WORK/dumbed.out" ||
  fail "line mode: no editor menu"
grep -q $'\e' "$WORK/dumbed.out" && fail "line mode: the editor sent escape bytes"
finish
