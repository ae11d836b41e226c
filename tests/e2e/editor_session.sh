#!/usr/bin/env bash
# A whole editor session in a real terminal: three notes added, a browse through them, one
# note changed and one deleted, then the quit. The screen is checked at each step, the
# data file and its backup afterwards, and the terminal must be as it was before the run.
source "$(dirname "$0")/support/editor.bash" "$@"
export LC_ALL=C.UTF-8

printf 'Y 12/25/93 3 Christmas\n' >"$WORK/start.txt"
"$REMDAT" write "$WORK/start.txt" "$WORK/TAVO/TAVOK.DAT"

start_tmux
send -l -- "stty -g >tty.before"
send Enter
run_editor
wait_for "F5 Quit"

# Screen cells: the data window starts at column 5 of row 6, the message window at row 16.
cells() { local line; line=$(row "$1"); echo "${line:$(($2 - 1)):$(($3 - $2 + 1))}"; }
date_field() { cells 7 6 15; }
event_row() { cells 10 6 45 | sed 's/ *$//'; }
days_field() { cells 13 6 9; }
menu_line() { cells 16 5 75 | sed 's/ *$//'; }
help_lines() { echo "$(cells 18 5 75 | sed 's/ *$//')|$(cells 19 5 75 | sed 's/ *$//')"; }
# F2 and F3 of the main menu in dark grey (ANSI bright black) or not.
greyed() { row_e 16 | grep -qE $'\e\\[90m(\e\\[[0-9;]*m)*F2 Modify  F3 Delete'; }

# ---- the start: frame, title, labels, main menu with F2 and F3 greyed, no help lines
expect_eq "$(cells 4 1 4)" "   ╔" "frame corner"
expect_grep "≡ Tickwell Note ≡" "$(row 5)" "title"
expect_eq "$(cells 6 5 30)" " Reminder Date (MO/DA/YR)-" "date label"
expect_eq "$(cells 9 5 32)" " Event To Be Reminded About-" "event label"
expect_eq "$(cells 12 5 38)" " Number of Days Of Advance Notice-" "days label"
expect_eq "$(menu_line)" " F1 Add  F2 Modify  F3 Delete  F4 Search  F5 Quit" "main menu"
greyed || fail "F2 and F3 should be greyed before a search"
expect_grep $'\e\\[34m(\e\\[[0-9;]*m)* F1\e\\[30m Add' "$(row_e 16)" "F1 blue, Add black"
expect_eq "$(help_lines)" "|" "no help lines at the main menu"

# ---- three notes added
add_note() {  # date yearly(y/n) days(or "") event
  key_for F1 "F4 Done - Save Reminder"
  expect_eq "$(help_lines)" "| ESC key cancels function" "entry menu help line"
  expect_eq "$(date_field)" "          " "the fields show only once edited"
  key_for F1 "ENTER key accepts your data  BACKSPACE key backspaces"
  expect_eq "$(date_field)" " 06/15/93 " "a new note starts with today's date"
  expect_eq "$(help_lines)" " ENTER key accepts your data  BACKSPACE key backspaces| ESC key cancels function" \
    "both help lines in a field editor"
  row_e 16 | grep -qE $'\e\\[90m(\e\\[[0-9;]*m)* F1 Date  F2 Event' || fail "entry menu greyed in a field editor"
  if [ "$1" != "06/15/93" ]; then
    for _ in 1 2 3 4 5 6 7 8; do key BSpace; done
    type_text "$1"
  fi
  key_for Enter "(Y or N)?"
  key_for "$2" "F4 Done - Save Reminder"
  if [ "$2" = y ]; then expect_grep "Remind about this event every year\." "$(row 7)" "yearly line"
  else expect_grep "Remind about this event only once\." "$(row 7)" "once line"; fi
  if [ -n "$3" ]; then
    key F3
    expect_grep "Days" "$(row 13)" "Days beside the notice field"
    expect_eq "$(days_field)" "  7 " "a new note starts with 7 days"
    key BSpace
    type_text "$3"
    enter_to_entry_menu
  fi
  key F2
  type_text "$4"
  enter_to_entry_menu
  key_for F4 "F5 Quit"
  expect_eq "$(date_field)" "          " "fresh data window after a save"
}

add_note 07/04/93 n "" "Picnic at the lake"
# Saved at once, before the next key.
expect_grep "N 07/04/93 7 Picnic at the lake" "$(records "$WORK/TAVO/TAVOK.DAT")" "first note on disk"
add_note 03/01/93 y 2 "Dentist"
add_note 06/15/93 n "" "Call home"

# ---- browse: from the first note after today (06/15), in file order, wrapping
key_for F4 "Christmas"
expect_eq "$(date_field)" " 12/25/93 " "browse 1"
expect_eq "$(cells 6 5 30)" " Reminder Date (MO/DA/YR)-" "labels stay while browsing"
greyed && fail "F2 and F3 active once a note is shown"
key_for F4 "Picnic at the lake"
expect_eq "$(date_field)" " 07/04/93 " "browse 2"
key_for F4 "Dentist"
expect_eq "$(days_field)" "  2 " "browse 3 days"
expect_grep "Remind about this event every year\." "$(row 7)" "browse 3 yearly"
key_for F4 "Call home"
key_for F4 "Christmas"
key_for F4 "Picnic at the lake"

# ---- modify the picnic: the event gets " party"
key_for F2 "F4 Done - Save Reminder"
key F2
type_text " party"
enter_to_entry_menu
key_for F4 "F5 Quit"
expect_eq "$(date_field)" "          " "fresh data window after the change"
expect_grep "N 07/04/93 7 Picnic at the lake party" "$(records "$WORK/TAVO/TAVOK.DAT")" "change on disk"

# ---- delete the dentist: the search goes on from the picnic
key_for F4 "Dentist"
key_for F3 "Call home"
expect_eq "$(records "$WORK/TAVO/TAVOK.DAT" | sed -n 1p)" "Y 12/25/93 3 Christmas" "no change of order before the quit"

# ---- quit
ready
send F5
wait_for "ended"
expect_eq "$(cat "$WORK/rc")" "rc=0" "exit status"
screen | grep -q "[║╔═]" && fail "the frame is still on the terminal after the quit"
send -l -- "stty -g >tty.after"
send Enter
wait_until '[ -s "$WORK/tty.after" ]'
expect_eq "$(cat "$WORK/tty.after")" "$(cat "$WORK/tty.before")" "terminal settings given back"

# ---- the files: compacted and sorted by month and day; the backup as before compaction
# A new note keeps what the edit buffer held behind its event: the end of the picnic,
# which the shorter notes typed over it left.
expect_eq "$(records "$WORK/TAVO/TAVOK.DAT")" \
"N 06/15/93 7 Call home\\x00the lake
N 07/04/93 7 Picnic at the lake party
Y 12/25/93 3 Christmas" "data file after the quit"
bak=$(records "$WORK/TAVO/TAVOK.BAK")
expect_eq "$(grep -c . <<<"$bak")" "4" "backup holds all four records"
expect_grep "^Y 12/25/93 3 Christmas$" "$(sed -n 1p <<<"$bak")" "backup record 1"
expect_grep "Picnic at the lake party$" "$(sed -n 2p <<<"$bak")" "backup record 2"
# A delete marks ID, date and event; the rest of the record is whatever the write buffer held.
expect_grep "^(deleted|id=//////// . //////// )" "$(sed -n 3p <<<"$bak")" "backup record 3 deleted"
expect_grep "Call home\\\\x00the lake$" "$(sed -n 4p <<<"$bak")" "backup record 4"
finish
