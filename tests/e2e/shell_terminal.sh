#!/usr/bin/env bash
# The interpreter in a real terminal (tmux on a socket of its own): a batch file full of
# escape sequences shows them as glyphs and changes neither the title nor the screen nor
# the colours; PAUSE waits for a key; Ctrl-C in a GOTO loop asks "Terminate batch job
# (Y/N)?" and "Y" ends it.
set -u
BUILD=$(cd "$1" && pwd)
CMD=$BUILD/dist/tickwell-cmd
WORK=$(mktemp -d)
SOCK=tw-shell-terminal-$$

cleanup() {
  tmux -L "$SOCK" kill-server 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  tmux -L "$SOCK" capture-pane -p 2>/dev/null
  exit 1
}
command -v tmux >/dev/null || fail "tmux is needed"

screen() { tmux -L "$SOCK" capture-pane -p; }
wait_for() {
  local i
  for i in $(seq 1 300); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "the screen never showed: $1"
}

mkdir -p "$WORK/C"
printf '@echo off\r\necho \033]2;hacked\a\033[2J\033[31mred\033[0m\r\necho done\r\n' >"$WORK/C/ESC.BAT"
printf '@echo off\r\npause\r\necho after the pause\r\n:top\r\ngoto top\r\n' >"$WORK/C/LOOP.BAT"

tmux -L "$SOCK" -f /dev/null new-session -d -x 80 -y 25 -s sh \
  "cd '$WORK' && env -i PATH='$PATH' HOME='$WORK' TERM=xterm-256color LANG=C.UTF-8 \
   TICKWELL_DRIVE_C='$WORK/C' PS1='$ ' bash --norc --noprofile"
tmux -L "$SOCK" set-option -g status off >/dev/null
tmux -L "$SOCK" select-pane -t sh -T kept-title
wait_for '$'

tmux -L "$SOCK" send-keys "echo before; '$CMD' 'C:\\ESC.BAT'; echo rc=\$?" Enter
wait_for 'rc=0'
screen | grep -qF 'before' || fail "the screen was cleared"
screen | grep -qF $'\u2190]2;hacked' || fail "ESC is not shown as its glyph"
screen | grep -qF $'\u2190[31mred\u2190[0m' || fail "the colour sequence is not shown as text"
[ "$(tmux -L "$SOCK" display -p '#{pane_title}')" = kept-title ] || fail "the title changed"
tmux -L "$SOCK" capture-pane -p -e | grep -q $'\033\\[31m' && fail "the colour changed"

tmux -L "$SOCK" send-keys "clear; '$CMD' 'C:\\LOOP.BAT'; echo rc=\$?" Enter
wait_for 'Press any key to continue . . .'
tmux -L "$SOCK" send-keys x
wait_for 'after the pause'
sleep 0.3
screen | grep -qF 'rc=' && fail "the loop ended by itself"
tmux -L "$SOCK" send-keys C-c
wait_for 'Terminate batch job (Y/N)?'
tmux -L "$SOCK" send-keys n
sleep 0.3
screen | grep -qF 'rc=' && fail "N ended the batch job"
tmux -L "$SOCK" send-keys C-c
wait_for 'Terminate batch job (Y/N)? n'
for i in $(seq 1 100); do
  [ "$(screen | grep -c 'Terminate batch job')" -ge 2 ] && break
  sleep 0.05
done
tmux -L "$SOCK" send-keys y
wait_for 'rc=0'
# The terminal is cooked again: a typed line echoes and runs.
tmux -L "$SOCK" send-keys "echo typed-after" Enter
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
tmux -L "$SOCK" send-keys "clear; sh '$WORK/piped-login.sh'" Enter
wait_for 'Christmas morning'
sleep 0.5
screen | grep -qF 'shell-kept-its-input' && fail "the notice did not wait for a key"
tmux -L "$SOCK" send-keys x
wait_for 'shell-kept-its-input'
echo "interpreter in a terminal: all good"
