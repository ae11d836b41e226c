#!/usr/bin/env bash
# Terminals smaller than 80 x 25: the check and the editor shown whole, every cell as on
# 80 x 25 at its place in the view; a terminal too small for the part in use told the size
# it needs, the keys typed meanwhile answering nothing; a check that cannot show its
# notice printing its text to the terminal's width and waiting for its key.
source "$(dirname "$0")/support/editor.bash" "$@"
export LC_ALL=C.UTF-8
unset NO_COLOR

cat >"$WORK/start.txt" <<'NOTES'
Y 07/01/93 7 Note one
Y 08/01/93 7 Note two
NOTES
"$REMDAT" write "$WORK/start.txt" "$WORK/TAVO/TAVOK.DAT"
mkdir -p "$WORK/CHK"
printf 'Y 06/16/93 7 Dentist at nine\nN 06/20/93 9 Choir on Sunday\n' >"$WORK/due.txt"

start_tmux
resize() {
  tmux -L "$sock" resize-window -x "$1" -y "$2"
  wait_until "[ \"\$(tmux -L '$sock' display -p '#{window_width}x#{window_height}')\" = $1x$2 ]"
}
grab() { tmux -L "$sock" capture-pane -p -e -N >"$WORK/$1"; }
# Every cell of capture $2 (a terminal of $3 x $4) is the cell of capture $1 that lies $5
# columns and $6 rows further on.
same_cells() {
  python3 "$SRC/tests/e2e/support/cells.py" "$WORK/$1" "$WORK/$2" "$3" "$4" "$5" "$6" ||
    fail "$2: cells not as on 80 x 25"
}
run_check() {
  "$REMDAT" write "$WORK/due.txt" "$WORK/CHK/TAVOK.DAT"
  send -l -- "clear; TICKWELL_TODAY=$TODAY TICKWELL_DRIVE_C='$WORK' '$TAVOK' CK 'C:\\CHK\\'; echo rc=\$? >rc; echo check-en''ded"
  send Enter
}
PROMPT="Press any key to check for additional reminder messages"

# ---- the check's first notice and the editor's browse, on three sizes each ------------
for size in "80 25" "80 24" "76 20"; do
  resize $size
  rm -f "$WORK/rc"
  run_check
  wait_for "Dentist at nine"
  wait_for "$PROMPT"
  grab "check-${size/ /x}"
  ready
  notice_key Space
  wait_for "Choir on Sunday"
  ready
  notice_key Space
  wait_for "check-ended"
  expect_eq "$(cat "$WORK/rc")" "rc=0" "check at $size"
done
# The check leaves its "Checking for reminder notices ..." line above the frame: the part in
# use is columns 1 to 76 and rows 1 to 20.
same_cells check-80x25 check-80x24 80 24 0 0
same_cells check-80x25 check-76x20 76 20 0 0

for size in "80 25" "80 24" "76 18"; do
  resize $size
  run_editor
  wait_for "F5 Quit"
  key_for F4 "Note one"
  grab "editor-${size/ /x}"
  key_for F5 "ended"
done
same_cells editor-80x25 editor-80x24 80 24 0 0
same_cells editor-80x25 editor-76x18 76 18 2 3

# ---- keys at the line that asks for a larger terminal answer nothing -------------------
resize 80 25
run_editor
wait_for "F5 Quit"
resize 50 10
wait_for "at least 73 x 17"
screen | grep -q "[║╔═]" && fail "frame pieces on a terminal too small for it"
ready
send F1 F5 Enter
taken_in
resize 80 25
wait_for "F5 Quit"
screen | grep -qF "Done - Save Reminder" && fail "F1 typed at the hint opened the entry menu"
screen | grep -qF "ended" && fail "F5 typed at the hint ended the editor"
key_for F1 "F4 Done - Save Reminder"   # and keys count again
key_for Escape "F5 Quit"
key_for F5 "ended"

rm -f "$WORK/rc"
run_check
wait_for "$PROMPT"
resize 40 10
wait_for "at least 76 x"
send x y Space Enter
taken_in
resize 80 25
wait_for "$PROMPT"
screen | grep -qF "Dentist at nine" || fail "a key typed at the hint answered the notice"
ready
notice_key Space
wait_for "Choir on Sunday"
ready
notice_key Space
wait_for "check-ended"

# ---- a check on a terminal too small for its notice: its text flowed to the width ------
# Each notice waits for its key as on the screen; a resize that makes room draws the frame.
resize 60 15
rm -f "$WORK/rc"
run_check
wait_for "Dentist at nine"
wait_for "$PROMPT"
ready
screen | grep -qF "check-ended" && fail "60 x 15: the first notice did not wait for its key"
notice_key Space
wait_for "Choir on Sunday"
ready
screen | grep -qF "check-ended" && fail "60 x 15: the second notice did not wait for its key"
# Lines the terminal wrapped are joined again: a line wider than the terminal shows so.
out=$(tmux -L "$sock" capture-pane -p -J -S -100 | sed 's/ *$//')
rows=$(sed -n '/^Checking for reminder notices/,$p' <<<"$out")
expect_eq "$(grep -c "Checking for reminder notices" <<<"$out")" 1 "60 x 15: the line before the notices"
expect_grep "^Dentist at nine$" "$rows" "the first notice printed"
expect_grep "^Choir on Sunday$" "$rows" "the second notice printed"
expect_grep "^That occurs on Sunday  June 20, 1993$" "$rows" "the second notice's date"
expect_grep "^$PROMPT" "$rows" "the notice's prompt"
grep -q "[║╔═]" <<<"$rows" && fail "60 x 15: frame pieces printed"
widest=$(wc -L <<<"$out")
[ "$widest" -le 60 ] || fail "60 x 15: a line of $widest columns: $(awk 'length > 60' <<<"$out")"
[ "$(grep -n 'Dentist at nine' <<<"$rows" | head -1 | cut -d: -f1)" -lt \
  "$(grep -n 'Choir on Sunday' <<<"$rows" | head -1 | cut -d: -f1)" ] || fail "notices out of order"
resize 80 25
wait_for "╔═══"
screen | grep -qF "║ Choir on Sunday" || fail "the framed notice after the resize: $(screen)"
ready
notice_key Space
wait_for "check-ended"
expect_eq "$(cat "$WORK/rc")" "rc=0" "check on 60 x 15"
finish
