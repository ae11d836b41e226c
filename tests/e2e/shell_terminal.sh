#!/usr/bin/env bash
# The interpreter in a real terminal (tmux on a socket of its own): a batch file full of
# escape sequences shows them as glyphs and changes neither the title nor the screen nor
# the colours; PAUSE waits for a key; Ctrl-C in a GOTO loop asks "Terminate batch job
# (Y/N)?" and "Y" ends it.
set -u
source "$(dirname "$0")/support/pane.bash" "$@"
CMD=$BUILD/dist/tickwell-cmd
WORK=$tmp
command -v tmux >/dev/null || fatal "tmux is needed"

mkdir -p "$WORK/C"
printf '@echo off\r\necho \033]2;hacked\a\033[2J\033[31mred\033[0m\r\necho done\r\n' >"$WORK/C/ESC.BAT"
printf '@echo off\r\npause\r\necho after the pause\r\n:top\r\ngoto top\r\n' >"$WORK/C/LOOP.BAT"

start_pane "cd '$WORK' && env -i PATH='$PATH' HOME='$HOME' TERM=xterm-256color LANG=C.UTF-8 \
   TICKWELL_DRIVE_C='$WORK/C' PS1='$ ' bash --norc --noprofile"
tmux -L "$sock" select-pane -t t -T kept-title

send "echo before; '$CMD' 'C:\\ESC.BAT'; echo rc=\$?" Enter
wait_for 'rc=0'
screen | grep -qF 'before' || fail "the screen was cleared"
screen | grep -qF $'\u2190]2;hacked' || fail "ESC is not shown as its glyph"
screen | grep -qF $'\u2190[31mred\u2190[0m' || fail "the colour sequence is not shown as text"
[ "$(tmux -L "$sock" display -p '#{pane_title}')" = kept-title ] || fail "the title changed"
tmux -L "$sock" capture-pane -p -e | grep -q $'\033\\[31m' && fail "the colour changed"

send "clear; '$CMD' 'C:\\LOOP.BAT'; echo rc=\$?" Enter
wait_for 'Press any key to continue . . .'
send x
wait_for 'after the pause'
# The question asked at Ctrl-C shows that the loop still runs; a second one, that N let it
# go on.
send C-c
wait_for 'Terminate batch job (Y/N)?'
screen | grep -qF 'rc=' && fail "the loop ended by itself"
send n
wait_for 'Terminate batch job (Y/N)? n'
send C-c
wait_until '[ "$(screen | grep -c "Terminate batch job")" -ge 2 ]'
screen | grep -qF 'rc=' && fail "N ended the batch job"
send y
wait_for 'rc=0'
# The terminal is cooked again: a typed line echoes and runs.
send "echo typed-after" Enter
wait_for 'typed-after'

# A login shell fed through a pipe in a terminal (echo cmd | bash -l): the due notice waits
# for a key from the terminal, and the shell's own input stays the shell's.
mkdir -p "$WORK/C/TAVO"
cp "$BUILD/dist/TAVOK.EXE" "$WORK/C/TAVO/"
printf 'Y 12/25/93 3 Christmas morning\n' >"$WORK/notes.txt"
"$BUILD/remdat" write "$WORK/notes.txt" "$WORK/C/TAVO/TAVOK.DAT" >/dev/null || fail "remdat"
printf '@echo off\r\nC:\\TAVO\\TAVOK CK C:\\TAVO\\\r\n' >"$WORK/C/BOOT.BAT"
cat >"$WORK/piped-login.sh" <<SCRIPT
printf 'echo shell-kept-its-input\\n' | TICKWELL_TODAY=1993-12-24 sh -c "'$CMD' --boot 'C:\\BOOT.BAT'; sh"
SCRIPT
send "clear; sh '$WORK/piped-login.sh'" Enter
wait_for 'Christmas morning'
wait_idle "$(program_pid TAVOK.EXE)" # the notice waits for its key
screen | grep -qF 'shell-kept-its-input' && fail "the notice did not wait for a key"
notice_key x
wait_for 'shell-kept-its-input'
finish
