#!/usr/bin/env bash
# A batch file's last program takes the interpreter's process where nothing would follow
# it, and is waited for where something would: a line that shows or changes anything, a
# redirection, a FOR, a CALLing batch file that goes on, tickwell's own word after a check
# of no notes. Either way the output, the files and the exit status are the same. The
# program tells which it was: its process is the one tickwell-cmd was started as, or a
# child of it.
set -uo pipefail
source "$(dirname "$0")/support/testlib.bash" "$@"
DIST=$BUILD/dist
export LC_ALL=C
mkdir -p "$tmp/C/BIN" "$tmp/home"
dos_file() { printf '%s\r\n' "$@"; }
# Prints its process id, as "pid N", and ends with the status given, or by a signal.
cat >"$tmp/C/BIN/PID.EXE" <<'EOF'
#!/bin/sh
echo "pid $$"
case $1 in TERM) kill -TERM $$ ;; esac
exit ${1:-0}
EOF
chmod +x "$tmp/C/BIN/PID.EXE"
dos_file 'C:\BIN\PID' >"$tmp/C/SUB.BAT"

# Runs tickwell-cmd in a process whose id it prints first; then prints how the program ran
# ("same" or "child"), and what else was printed, and the exit status.
run() {  # ARGS...
  # (The shell that waits says "Terminated" of a program ended by a signal.)
  { (cd "$tmp" && env -i PATH=/usr/bin:/bin HOME="$tmp/home" TICKWELL_DRIVE_C="$tmp/C" \
    sh -c 'echo "$$"; exec "$@"' sh "$@" </dev/null >"$tmp/raw" 2>&1); } 2>/dev/null
  echo "rc $?" >>"$tmp/raw"
  local self
  self=$(head -n 1 "$tmp/raw")
  tail -n +2 "$tmp/raw" | sed "s/^pid $self\$/same/; s/^pid [0-9]*\$/child/"
}

# name | batch file C:\T.BAT (printf format) | what the run prints
cases=(
  "the last line|@echo off\r\nC:\\\\BIN\\\\PID 3\r\n|same\nrc 3"
  "only silent lines after it|@echo off\r\nC:\\\\BIN\\\\PID\r\nrem done\r\n:end\r\n\r\nset A=1\r\npath C:\\\\BIN\r\nprompt \$p\$g\r\necho on\r\n|same\nrc 0"
  "a line echo on shows|@echo off\r\nC:\\\\BIN\\\\PID\r\necho on\r\nrem shown\r\n|child\n\nC:\\\\>rem shown\nrc 0"
  "a line that prints|@echo off\r\nC:\\\\BIN\\\\PID\r\necho done\r\n|child\ndone\nrc 0"
  "a variable in the line after|@echo off\r\nC:\\\\BIN\\\\PID\r\nset A=%%PATH%%\r\n|child\nrc 0"
  "a bare path prints|@echo off\r\nC:\\\\BIN\\\\PID\r\npath\r\n|child\nPATH=C:\\\\DOS\nrc 0"
  "a program after it|@echo off\r\nC:\\\\BIN\\\\PID\r\nC:\\\\BIN\\\\PID 4\r\n|child\nsame\nrc 4"
  "redirected|@echo off\r\nC:\\\\BIN\\\\PID > C:\\\\OUT.TXT\r\ntype C:\\\\OUT.TXT\r\n|child\nrc 0"
  "in a FOR|@echo off\r\nfor %%%%a in (1) do C:\\\\BIN\\\\PID\r\n|child\nrc 0"
  "a CALLed batch file whose caller goes on|@echo off\r\ncall C:\\\\SUB\r\necho back\r\n|child\nback\nrc 0"
  "a CALLed batch file whose caller is done|@echo off\r\ncall C:\\\\SUB\r\nrem\r\n|same\nrc 0"
  "ended by a signal|@echo off\r\nC:\\\\BIN\\\\PID TERM\r\n|same\nrc 143"
  "ended by a signal, waited for|@echo off\r\nC:\\\\BIN\\\\PID TERM\r\necho after\r\n|child\nafter\nrc 143"
)
for c in "${cases[@]}"; do
  name=${c%%|*} rest=${c#*|}
  # shellcheck disable=SC2059
  printf "${rest%%|*}" >"$tmp/C/T.BAT"
  rm -f "$tmp/C/OUT.TXT"
  got=$(run "$DIST/tickwell-cmd" 'C:\T.BAT')
  want=$(printf "${rest#*|}")
  [ "$got" = "$want" ] || fail "$name: printed $(printf '%q' "$got"), not $(printf '%q' "$want")"
  if [ "$name" = redirected ]; then
    [ "$(tr -d '\r' <"$tmp/C/OUT.TXT" | sed 's/^pid [0-9]*$/pid/')" = pid ] ||
      fail "redirected: the file holds $(cat "$tmp/C/OUT.TXT")"
  fi
done

# At login, echo on and a PATH after a program are not shown, and a program that is not
# the check is waited for: the day is noted after it, from what the checks said.
dos_file 'echo off' 'C:\BIN\PID' 'echo on' 'PATH C:\DOS' >"$tmp/C/AUTOEXEC.BAT"
got=$(run "$DIST/tickwell-cmd" --boot 'C:\AUTOEXEC.BAT')
[ "$got" = "$(printf 'child\nrc 0')" ] || fail "login: printed $got"
# By hand, the PATH line is shown after echo on.
got=$(run "$DIST/tickwell-cmd" 'C:\AUTOEXEC.BAT')
[ "$got" = "$(printf '\nC:\\>echo off\nchild\n\nC:\\>PATH C:\\DOS\nrc 0')" ] ||
  fail "by hand: printed $got"

# tickwell check: the check takes the process of tickwell where there are notes; where
# there are none, tickwell waits for it and says how to get some.
printf 'Y' | env -i PATH=/usr/bin:/bin HOME="$tmp/home" TICKWELL_DRIVE_C="$tmp/C" \
  "$BUILD/tickwell" install >"$tmp/install.out" 2>&1 || fatal "install: $(cat "$tmp/install.out")"
# A login whose last program is the check gives it its process, and the check notes the
# day in its place, with the drive's lock still held; a check whose notices nobody saw
# leaves the day open. (The check is the installed one, started by a script of its name.)
mv "$tmp/C/TAVO/TAVOK.EXE" "$tmp/C/TAVO/REAL.EXE"
cat >"$tmp/C/TAVO/TAVOK.EXE" <<EOF
#!/bin/sh
echo "pid \$\$"
flock -n '$tmp/C' true && echo unlocked
exec '$tmp/C/TAVO/REAL.EXE' "\$@"
EOF
chmod +x "$tmp/C/TAVO/TAVOK.EXE"
cp "$tmp/C/AUTOEXEC.BAT" "$tmp/boot.bat"
dos_file 'echo off' 'C:\TAVO\TAVOK CK C:\TAVO\' 'echo on' >"$tmp/C/AUTOEXEC.BAT"
for day in 1993-08-20 1993-12-31; do
  rm -f "$tmp/C/TICKWELL.DAY"
  got=$(run env TICKWELL_TODAY=$day "$DIST/tickwell-cmd" --boot 'C:\AUTOEXEC.BAT')
  case $day in
    1993-08-20) [ "$got" = "$(printf 'same\nChecking for reminder notices ...\nrc 0')" ] || fail "login, nothing due: printed $got"
      [ "$(cat "$tmp/C/TICKWELL.DAY" 2>/dev/null)" = $day ] || fail "login: the day is not noted" ;;
    *) case $got in same*"New Year"*"rc 0") ;; *) fail "login, a note due: printed $got" ;; esac
      [ -e "$tmp/C/TICKWELL.DAY" ] && fail "login: a day whose notice went to a file is noted" ;;
  esac
done
# What the note has to say, the check says in its starter's name.
rm -f "$tmp/C/TICKWELL.DAY"
mkfifo "$tmp/C/TICKWELL.DAY"
got=$(run env TICKWELL_TODAY=1993-08-20 "$DIST/tickwell-cmd" --boot 'C:\AUTOEXEC.BAT')
case $got in
  "same"*"tickwell-cmd: C:\TICKWELL.DAY ("*") is a FIFO, not a regular file;"*"rc 0") ;;
  *) fail "login, the day's file a FIFO: printed $got" ;;
esac
rm -f "$tmp/C/TICKWELL.DAY"
mv "$tmp/C/TAVO/REAL.EXE" "$tmp/C/TAVO/TAVOK.EXE"
mv "$tmp/boot.bat" "$tmp/C/AUTOEXEC.BAT"

printf '#!/bin/sh\necho "pid $$"\nexit 99\n' >"$tmp/C/TAVO/TAVOK.EXE"
got=$(run "$BUILD/tickwell" check)
[ "$got" = "$(printf 'same\nrc 99')" ] || fail "check: printed $got"
rm "$tmp/C/TAVO/TAVOK.DAT"
got=$(run "$BUILD/tickwell" check)
case $got in
  "child"*"there are no notes in C:\\TAVO\\TAVOK.DAT"*"rc 99") ;;
  *) fail "check without notes: printed $got" ;;
esac

finish
