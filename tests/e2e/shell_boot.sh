#!/usr/bin/env bash
# Whole boot files of the usual shapes, installed with TAVSETUP and run as the login runs
# them (tickwell-cmd --boot, through a pipe, a clean environment): each shows what the
# check shows and the text its ECHO lines print, and nothing of the interpreter's own. A
# program planted in the host's current folder is never run.
set -uo pipefail
source "$(dirname "$0")/support/testlib.bash" "$@"
DIST=$BUILD/dist
export LC_ALL=C

# The installed programs, run from a folder of no importance with only our settings.
mkdir -p "$tmp/here"
run() {
  (cd "$tmp/here" && env -i PATH="$PATH" HOME="$tmp" TICKWELL_DRIVE_C="$tmp/C" \
    TICKWELL_DRIVE_D="$tmp/D" TICKWELL_TODAY=1993-12-30 "$@" </dev/null)
}
dos_file() { printf '%s\r\n' "$@"; }

# name | ECHO text before the check | ECHO text after it, then the boot file's lines
shapes=(
  "environment||"
  "goto on a configuration name|DOS mode\\n|Ready\\n"
  "drivers loaded high||"
  "redirection writes a file||"
  "a last line that starts a shell||"
  "echo left on||"
)
boot_file() {
  case $1 in
    environment) dos_file '@ECHO OFF' 'SET BLASTER=A220 I5 D1 H5 T6' 'SET DOSDIR=C:\FDOS' \
      'PATH %DOSDIR%\BIN;C:\UTIL' 'PROMPT $P$G' 'set temp=C:\TEMP' ':: the end' ;;
    goto*) dos_file '@echo off' 'IF "%CONFIG%"=="WIN" GOTO win' 'IF %CONFIG%==game GOTO game' \
      'GOTO dos' ':win' 'echo Booting Windows 98 Second Edition...' 'WIN' 'GOTO end' ':dos' \
      'echo DOS mode' ':end' 'echo Ready' ;;
    drivers*) dos_file '@ECHO OFF' 'LH /L:0;1,45456 /S C:\DOS\SMARTDRV.EXE' \
      'LOADHIGH C:\MOUSE\MOUSE.COM' 'C:\DOS\MSCDEX.EXE /D:MSCD001 /L:E' 'LH C:\DOS\DOSKEY' \
      'IF EXIST C:\DOS\NUL CD \DOS' 'l1' 'C:\DOS\KEYB GR,,C:\DOS\KEYBOARD.SYS' ;;
    redirection*) dos_file '@echo off' 'echo @echo off > C:\4START.BTM' \
      'echo alias dir=dir /p >> C:\4START.BTM' 'ver > NUL' 'type C:\4START.BTM > NUL' 'rem' ;;
    "a last line"*) dos_file '@ECHO OFF' 'PROMPT $P$G' 'PATH C:\DOS' 'C:\DOS\COMMAND.COM /E:1024 /P' ;;
    "echo left on") dos_file 'rem no echo off here' 'PATH C:\DOS' 'MODE CON RATE=32 DELAY=1' ;;
  esac
}

for s in "${shapes[@]}"; do
  name=${s%%|*} rest=${s#*|}
  before=${rest%%|*} after=${rest#*|}
  rm -rf "$tmp/C" "$tmp/D"
  mkdir -p "$tmp/C/DOS" "$tmp/C/MOUSE" "$tmp/D"
  printf 'MZ\220\0' >"$tmp/C/DOS/SMARTDRV.EXE"
  printf 'MZ\220\0' >"$tmp/C/DOS/MSCDEX.EXE"
  printf 'MZ\220\0' >"$tmp/C/DOS/KEYB.COM"
  printf '\351\0' >"$tmp/C/MOUSE/MOUSE.COM"
  printf '\351\0' >"$tmp/C/DOS/COMMAND.COM"
  boot_file "$name" >"$tmp/C/AUTOEXEC.BAT"
  printf 'dY' | (cd "$DIST" && env -i PATH="$PATH" HOME="$tmp" TICKWELL_DRIVE_C="$tmp/C" \
    TICKWELL_DRIVE_D="$tmp/D" TICKWELL_TODAY=1993-12-30 ./TAVSETUP.EXE) >/dev/null ||
    { fail "$name: the installation failed"; continue; }
  grep -q 'TAVOK CK' "$tmp/C/AUTOEXEC.BAT" || fail "$name: no check in the boot file"
  # What the check alone prints, on the same notes: the boot output holds exactly that.
  cp -p "$tmp/D/TAVO/TAVOK.DAT" "$tmp/notes.dat"
  run "$tmp/D/TAVO/TAVOK.EXE" CK 'D:\TAVO\' >"$tmp/check-out"
  cp -p "$tmp/notes.dat" "$tmp/D/TAVO/TAVOK.DAT"
  { printf "$before"; cat "$tmp/check-out"; printf "$after"; } >"$tmp/want"
  printf 'cat >/dev/null; echo "planted program ran" > %s/planted\n' "$tmp" >"$tmp/here/l1.exe"
  chmod +x "$tmp/here/l1.exe"
  run "$DIST/tickwell-cmd" --boot 'C:\AUTOEXEC.BAT' >"$tmp/out" 2>"$tmp/err"
  rc=$?
  [ $rc = 0 ] || fail "$name: exit $rc"
  cmp -s "$tmp/out" "$tmp/want" || { fail "$name: the login printed:"; diff "$tmp/want" "$tmp/out"; }
  [ -s "$tmp/err" ] && fail "$name: errors: $(cat "$tmp/err")"
  grep -q 'Checking for reminder notices' "$tmp/out" || fail "$name: the check did not run"
  # Once the check prints due notices without a terminal, the login shows them too.
  if grep -q "New Year's Eve" "$tmp/check-out"; then
    grep -q "New Year's Eve" "$tmp/out" || fail "$name: the due notice is missing"
  fi
  [ -e "$tmp/planted" ] && fail "$name: a program in the host's current folder ran"
  [ -z "$(ls -A "$tmp/here" | grep -v '^l1.exe$')" ] || fail "$name: files in the host folder"
done
# The redirection shape once more, to look at the file it leaves.
rm -rf "$tmp/C" && mkdir -p "$tmp/C"
boot_file "redirection writes a file" >"$tmp/C/AUTOEXEC.BAT"
run "$DIST/tickwell-cmd" --boot 'C:\AUTOEXEC.BAT' >"$tmp/out"
[ -s "$tmp/out" ] && fail "redirection: printed $(cat "$tmp/out")"
cmp -s "$tmp/C/4START.BTM" <(printf '@echo off \r\nalias dir=dir /p \r\n') ||
  fail "4START.BTM holds: $(od -c "$tmp/C/4START.BTM" | head -3)"

# Run by hand, the same lines say why they do not run.
mkdir -p "$tmp/C/DOS" && printf 'MZ\220\0' >"$tmp/C/DOS/MSCDEX.EXE"
run "$DIST/tickwell-cmd" 'C:\DOS\MSCDEX' >"$tmp/out"
[ "$(cat "$tmp/out")" = 'C:\DOS\MSCDEX.EXE is a DOS program: DOS programs do not run on this host' ] ||
  fail "by hand: $(cat "$tmp/out")"
run "$DIST/tickwell-cmd" l1 >"$tmp/out"
rc=$?
[ $rc = 1 ] && [ "$(cat "$tmp/out")" = 'Bad command or file name' ] || fail "l1 by hand: $rc $(cat "$tmp/out")"
[ -e "$tmp/planted" ] && fail "l1 by hand: the planted program ran"

# A login shell fed its commands through a pipe (ssh host < script, echo cmd | bash -l)
# runs the login line first: the boot file's programs must not eat the shell's input as
# keys for the notices, and the notice is still printed.
rm -rf "$tmp/C" "$tmp/D" && mkdir -p "$tmp/C"
(cd "$DIST" && env -i PATH="$PATH" HOME="$tmp" TICKWELL_DRIVE_C="$tmp/C" ./TAVSETUP.EXE) \
  </dev/null >/dev/null || fail "piped login: the installation failed"
printf 'echo rest of the script\n' | (cd "$tmp/here" && env -i PATH="$PATH" HOME="$tmp" \
  TICKWELL_DRIVE_C="$tmp/C" TICKWELL_TODAY=1993-12-30 sh -c \
  "'$DIST/tickwell-cmd' --boot 'C:\\AUTOEXEC.BAT' >'$tmp/out'; cat >'$tmp/rest'")
[ "$(cat "$tmp/rest")" = 'echo rest of the script' ] ||
  fail "piped login: the shell was left with '$(cat "$tmp/rest")'"
grep -q "New Year's Eve" "$tmp/out" || fail "piped login: the due notice is missing"

finish
