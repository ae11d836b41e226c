#!/usr/bin/env bash
# The editor where the terminal keeps F1 and F10 for itself: Alt and a digit are the
# function keys, an ESC pressed alone still cancels a field, and a letter typed in UTF-8
# is stored as its code page 437 byte.
source "$(dirname "$0")/support/editor.bash" "$@"
export LC_ALL=C.UTF-8

printf 'Y 07/01/93 7 Note one\n' >"$WORK/start.txt"
"$REMDAT" write "$WORK/start.txt" "$WORK/TAVO/TAVOK.DAT"
start_tmux alt-keys
run_editor
wait_for "F5 Quit"

# Alt+1 Add, Alt+2 Event, then ESC on its own: the field and the note are given up.
key_for M-1 "F4 Done - Save Reminder"
key_for M-2 "ENTER key accepts"
type_text "Crème"
key_for Escape "F1 Add  F2 Modify  F3 Delete  F4 Search  F5 Quit"
expect_eq "$(records "$WORK/TAVO/TAVOK.DAT")" "Y 07/01/93 7 Note one" "ESC gave up the note"

# A note through Alt keys alone, its event with a letter beyond ASCII.
key_for M-1 "F4 Done - Save Reminder"
key_for M-1 "ENTER key accepts"
key_for Enter "(Y or N)?"
key_for y "F4 Done - Save Reminder"
key_for M-2 "ENTER key accepts"
type_text "Café"
enter_to_entry_menu
key_for M-4 "F5 Quit"
key_for M-5 "ended"
expect_eq "$(cat "$WORK/rc")" "rc=0" "Alt+5 quits"
expect_grep "^Y 06/15/93 7 Café$" "$(records "$WORK/TAVO/TAVOK.DAT")" "the note on disk"
LC_ALL=C grep -q $'Caf\x82' "$WORK/TAVO/TAVOK.DAT" || fail "é is not stored as 0x82"
finish
