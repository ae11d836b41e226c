#!/usr/bin/env bash
# The drives are a batch file's bounds, and the fixed names keep their link rule, with the
# programs as they are installed: the notes and both command files links into a folder
# outside every drive (a synced one, say), the check and the editor run through them as
# ever; a boot file's line through a link out of the drive is refused and changes nothing.
source "$(dirname "$0")/support/editor.bash" "$@"
export LC_ALL=C.UTF-8
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config XDG_DATA_HOME=$WORK/home/.local/share
export TICKWELL_TODAY=$TODAY TICKWELL_DRIVE_C=$WORK/C
mkdir -p "$HOME" "$WORK/C/TAVO" "$WORK/sync"
C=$WORK/C SYNC=$WORK/sync
cp "$TAVOK" "$C/TAVO/TAVOK.EXE"
printf 'echo off\r\nC:\\TAVO\\TAVOK CK C:\\TAVO\\\r\necho on\r\n' >"$SYNC/REMCK.BAT"
printf 'echo off\r\nC:\\TAVO\\TAVOK ADDDEL C:\\TAVO\\\r\necho on\r\n' >"$SYNC/REMADD.BAT"
printf 'Y 06/15/80 0 Due today\n' >"$WORK/notes.txt"
"$REMDAT" write "$WORK/notes.txt" "$SYNC/TAVOK.DAT"
ln -s "$SYNC/REMCK.BAT" "$C/REMCK.BAT"
ln -s "$SYNC/REMADD.BAT" "$C/REMADD.BAT"
ln -s "$SYNC/TAVOK.DAT" "$C/TAVO/TAVOK.DAT"

run_guarded "$BUILD/tickwell" check </dev/null
expect_eq "$RC" 0 "the check through the links"
expect_grep "Due today" "$(cat "$WORK/out")" "the check shows the note kept outside"
[ -s "$WORK/err" ] && fail "the check said: $(cat "$WORK/err")"

F1='\0;' F4='\0>' F5='\0?'
printf "$F1$F1\rn\0<Added\r$F4$F5" >"$WORK/keys"
run_guarded "$BUILD/tickwell" edit <"$WORK/keys"
expect_eq "$RC" 0 "the editor through the links"
[ -L "$C/TAVO/TAVOK.DAT" ] || fail "the editor replaced the link at TAVOK.DAT"
expect_eq "$(records "$SYNC/TAVOK.DAT")" "Y 06/15/80 0 Due today
N 06/15/93 7 Added" "the notes outside, with the note added"

# A boot file's lines through a link to a folder outside: refused, the folder as it was.
mkdir -p "$WORK/outside"
echo "keep me" >"$WORK/outside/victim.txt"
ln -s "$WORK/outside" "$C/OUTLINK"
printf '@echo off\r\ndel C:\\OUTLINK\\victim.txt\r\necho x > C:\\OUTLINK\\new.txt\r\n' \
  >"$C/AUTOEXEC.BAT"
run_guarded "$BUILD/dist/tickwell-cmd" 'C:\AUTOEXEC.BAT'
expect_eq "$(cat "$WORK/out")" $'Access denied\nAccess denied' "the boot file's lines"
expect_eq "$(ls "$WORK/outside")" "victim.txt" "the folder outside"
expect_eq "$(cat "$WORK/outside/victim.txt")" "keep me" "the file outside"
finish
