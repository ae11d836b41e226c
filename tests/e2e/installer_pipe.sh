#!/usr/bin/env bash
# TAVSETUP run from build/dist with its keys through a pipe, drives C: and D: mapped to
# temporary folders: the question and the answers, the files it leaves byte for byte, a
# second installation that keeps the notes and the boot file, a run whose keys end, and
# the installed command files run through tickwell-cmd.
set -uo pipefail
source "$(dirname "$0")/support/testlib.bash" "$@"
DIST=$BUILD/dist
REMDAT=$BUILD/remdat

# Runs a program of the distribution in it, with only our settings; keys on stdin.
in_dist() {
  (cd "$DIST" && env -i PATH="$PATH" HOME="$tmp" TICKWELL_DRIVE_C="$tmp/C" \
    TICKWELL_DRIVE_D="$tmp/D" TICKWELL_TODAY=2027-01-01 "$@")
}
expect_file() {  # host file, printf format of its bytes
  local want; want=$(mktemp -p "$tmp")
  printf "$2" >"$want"
  cmp -s "$1" "$want" || fail "$1: got $(od -c "$1" | head -5), wanted $(od -c "$want" | head -5)"
}
expect_out() {  # printf format of the whole output
  local want; want=$(mktemp -p "$tmp")
  printf "$1" >"$want"
  # The scripts of the other shells on this host (zsh's, fish's) follow .profile's.
  sed -i "s|^\(The check runs from $tmp/.profile\)[^;]*\( at every login;\)|\1\2|" "$tmp/out"
  cmp -s "$tmp/out" "$want" || { fail "output differs:"; diff "$want" "$tmp/out"; }
}

TITLE='     Tickwell  Installation\n\nPlease wait a moment while we check out your PC ...\n\n'
ASK='\nWhich drive do you wish to install on? C D  \n'
confirm() { echo "You have selected to install on Drive $1. Is this selection\\ncorrect (Y or N) ? $2\\n"; }
SUCCESS='Success. The installation is complete....\nYou can type C:\\REMADD to look over the reminder file or.\nyou can type C:\\REMCK to manually check for a reminder.\nEach time you start up your PC, the reminders will be checked\nautomatically.\n\n'
COPIED='        1 file(s) copied\n'
HOOK="The check runs from $tmp/.profile at every login; to take it out: tickwell login off (or tickwell-cmd --login off).\\n"
BLOCK='echo off\r\nD:\\TAVO\\TAVOK CK D:\\TAVO\\\r\necho on\r\n'

# ---- first installation, on D:, over a boot file of the user's own ----
mkdir -p "$tmp/C" "$tmp/D"
printf 'PATH C:\\DOS\r\n' >"$tmp/C/AUTOEXEC.BAT"
printf 'cNe \rdY' | in_dist ./TAVSETUP.EXE >"$tmp/out"
rc=$?
[ $rc = 0 ] || fail "first installation: exit $rc"
expect_out "$TITLE$ASK$(confirm C N)$ASK$(confirm D Y)$COPIED""TAVOK.EXE\n$COPIED$COPIED$SUCCESS$HOOK"
expect_file "$tmp/C/AUTOEXEC.BAT" "${BLOCK}PATH C:\\\\DOS\r\n"
expect_file "$tmp/C/AUTOEXEC.REM" 'PATH C:\\DOS\r\n'
expect_file "$tmp/C/REMCK.BAT" "$BLOCK"
expect_file "$tmp/C/REMADD.BAT" 'echo off\r\nD:\\TAVO\\TAVOK ADDDEL D:\\TAVO\\\r\necho on\r\n'
cmp -s "$tmp/D/TAVO/TAVOK.EXE" "$DIST/TAVOK.EXE" || fail "TAVOK.EXE not copied"
cmp -s "$tmp/D/TAVO/TAVOK.DAT" "$DIST/TAVOK.DAT" || fail "TAVOK.DAT not copied"
[ -x "$tmp/D/TAVO/TAVOK.EXE" ] || fail "TAVOK.EXE is not executable"
[ "$(stat -c %a "$tmp/D/TAVO/TAVOK.DAT")" = 600 ] || fail "TAVOK.DAT is not owner-only"
[ "$(ls "$tmp/C" | tr '\n' ' ')" = "AUTOEXEC.BAT AUTOEXEC.REM REMADD.BAT REMCK.BAT " ] ||
  fail "C: holds: $(ls "$tmp/C")"
[ "$(ls "$tmp/D/TAVO" | tr '\n' ' ')" = "TAVOK.DAT TAVOK.EXE " ] || fail "D:\\TAVO holds: $(ls "$tmp/D/TAVO")"

# ---- second installation: the notes stay, no second block, the backup refreshed ----
printf 'Y 01/01/93 0 My own note\n' >"$tmp/mine.txt"
"$REMDAT" write "$tmp/mine.txt" "$tmp/D/TAVO/TAVOK.DAT" || fail "remdat"
cp "$tmp/D/TAVO/TAVOK.DAT" "$tmp/mine.dat"
cp "$tmp/C/AUTOEXEC.BAT" "$tmp/boot.bat"
printf 'dY' | in_dist ./TAVSETUP.EXE >"$tmp/out"
rc=$?
[ $rc = 0 ] || fail "second installation: exit $rc"
expect_out "$TITLE$ASK$(confirm D Y)$COPIED""TAVOK.EXE\n$COPIED$SUCCESS$HOOK"
cmp -s "$tmp/D/TAVO/TAVOK.DAT" "$tmp/mine.dat" || fail "the installed notes were replaced"
cmp -s "$tmp/C/AUTOEXEC.BAT" "$tmp/boot.bat" || fail "the boot file changed again"
cmp -s "$tmp/C/AUTOEXEC.REM" "$tmp/boot.bat" || fail "the backup was not refreshed"

# ---- the installed command files through the command interpreter ----
in_dist ./tickwell-cmd 'C:\REMCK.BAT' </dev/null >"$tmp/out"
rc=$?
[ $rc = 0 ] || fail "REMCK.BAT: exit $rc"
head -c 14 "$tmp/out" | cmp -s - <(printf '\nC:\\>echo off\n') || fail "REMCK.BAT: $(cat "$tmp/out")"
cmp -s "$tmp/D/TAVO/TAVOK.DAT" "$tmp/mine.dat" || fail "the check changed a yearly note"
in_dist ./tickwell-cmd 'C:\AUTOEXEC' </dev/null >/dev/null
rc=$?
[ $rc = 0 ] || fail "AUTOEXEC.BAT: exit $rc"
in_dist ./tickwell-cmd 'C:\NOSUCH' </dev/null >"$tmp/out"
rc=$?
[ $rc = 1 ] || fail "an unknown command: exit $rc"
expect_out 'Bad command or file name\n'

# ---- keys that end before the question is answered: exit 99, nothing written ----
rm -rf "$tmp/C" "$tmp/D"
mkdir -p "$tmp/C" "$tmp/D"
for keys in '' 'd' 'dx'; do
  printf "$keys" | in_dist ./TAVSETUP.EXE >"$tmp/out"
  rc=$?
  [ $rc = 99 ] || fail "keys '$keys': exit $rc"
  grep -q Success "$tmp/out" && fail "keys '$keys': success reported"
  [ -z "$(find "$tmp/C" "$tmp/D" -mindepth 1)" ] || fail "keys '$keys': files were written"
done
rm -f "$tmp/.profile"
printf 'd' | in_dist ./TAVSETUP.EXE >/dev/null
[ -e "$tmp/.profile" ] && fail "a failed installation added the login line"

finish
