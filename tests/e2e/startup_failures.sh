#!/usr/bin/env bash
# TAVOK's refusals as a user meets them: the exact bytes on standard output and the exit
# code through a pipe, and in a real terminal (tmux) the message left readable after the
# program has ended, with the terminal back in cooked mode and its cursor visible.
set -uo pipefail
source "$(dirname "$0")/support/pane.bash" "$@"
TAVOK=$BUILD/dist/TAVOK.EXE
export LC_ALL=C.UTF-8
unset NO_COLOR

mkdir -p "$tmp/C/TAVO" "$tmp/C/SHORT" "$tmp/C/TINY" "$tmp/C/TAVOTOOLONGNAME"
head -c 115 /dev/zero > "$tmp/C/TAVO/TAVOK.DAT"
head -c 19 /dev/zero > "$tmp/C/SHORT/TAVOK.DAT"
head -c 20 /dev/zero > "$tmp/C/TINY/TAVOK.DAT"
head -c 115 /dev/zero > "$tmp/C/TAVOTOOLONGNAME/TAVOK.DAT"
export TICKWELL_DRIVE_C=$tmp/C

problem=$'\n\n      There Appears to be a Tickwell Start Up Problem\n Installation should be performed with distribution disk in either\n drive A (or drive B).\n Type A:TAVSETUP (or B:TAVSETUP) to install.\n'
warning=$'\n\n        Tickwell Warning\n You must first create a database of events that you wish to be\n reminded about before you attempt to check on a possible\n upcoming event.\n'
dateerr='                      ERRORSystem date is not set. Please set date with DOS date command and then re-boot(CTRL-ALT-DEL) the computer. If you still get this error, the battery back-up for date and time may need to replaced in your PC.'
checking=$'Checking for reminder notices ...\n'

# name | today | expected output variable | expected exit code | arguments...
cases=(
  "date-1991|1991-12-31|dateerr|99|CK|C:\\TAVO\\"
  "date-1991-badargs|1991-12-31|dateerr|99|CK"
  "date-2100|2100-01-01|dateerr|99|ADDDEL|C:\\TAVO\\"
  "no-args|1993-12-30|problem|99"
  "one-arg|1993-12-30|problem|99|CK"
  "three-args|1993-12-30|problem|99|CK|C:\\TAVO\\|X"
  "long-dir|1993-12-30|problem|99|CK|C:\\TAVOTOOLONGNAME\\"
  "long-keyword|1993-12-30|problem|99|CKCKCKCKCKCKCKC|C:\\TAVO\\"
  "no-datafile|1993-12-30|warning|99|CK|C:\\NOWHERE\\"
  "19-bytes|1993-12-30|warning|99|CK|C:\\SHORT\\"
  "no-backslash|1993-12-30|warning|99|CK|C:\\TAVO"
  "lower-case|1993-12-30|none|99|ck|C:\\TAVO\\"
  "other-keyword|1993-12-30|none|99|HELLO|C:\\TAVO\\"
  "20-bytes|1993-12-30|checking|0|CK|C:\\TINY\\"
  "ckall|1993-12-30|checking|0|CKALL|C:\\TAVO\\"
)
none=""

expected_of() { printf '%s' "${!1}"; }

# --- Through a pipe --------------------------------------------------------------------
for c in "${cases[@]}"; do
  IFS='|' read -r -a f <<<"$c"
  name=${f[0]} today=${f[1]} want=${f[2]} code=${f[3]}
  args=("${f[@]:4}")
  TICKWELL_TODAY=$today "$TAVOK" "${args[@]}" </dev/null >"$tmp/out" 2>"$tmp/err"
  rc=$?
  [ "$rc" = "$code" ] || fail "pipe $name: exit $rc, wanted $code"
  expected_of "$want" >"$tmp/want"
  cmp -s "$tmp/out" "$tmp/want" || { fail "pipe $name: output differs"; od -c "$tmp/out" | head -20; }
done

# ADDDEL with no data file starts the editor, which quits when the keys run out.
mkdir -p "$tmp/C/FRESH"
TICKWELL_TODAY=1993-12-30 "$TAVOK" ADDDEL 'C:\FRESH\' </dev/null >/dev/null 2>&1
rc=$?
[ "$rc" = 0 ] || fail "pipe ADDDEL: exit $rc, wanted 0"

# --- In a real terminal ----------------------------------------------------------------
start_pane "env -u NO_COLOR PS1='$ ' bash --norc --noprofile"

n=0
for c in "${cases[@]}"; do
  IFS='|' read -r -a f <<<"$c"
  name=${f[0]} today=${f[1]} want=${f[2]} code=${f[3]}
  args=("${f[@]:4}")
  n=$((n + 1))
  run=$tmp/run$n.sh
  {
    printf 'clear\nprintf "BEFORE\\n"\nTICKWELL_TODAY=%q %q' "$today" "$TAVOK"
    for a in "${args[@]}"; do printf ' %q' "$a"; done
    printf '\nrc=$?\nprintf "AFTER\\n"\nstty -a > %q\necho $rc > %q\n' "$tmp/stty$n" "$tmp/rc$n"
  } >"$run"
  send "bash $run" Enter
  wait_until "[ -s '$tmp/rc$n' ]"
  wait_for AFTER
  rc=$(cat "$tmp/rc$n")
  [ "$rc" = "$code" ] || fail "tty $name: exit $rc, wanted $code"
  grep -Eq -- '(^| )icanon( |;|$)' "$tmp/stty$n" || fail "tty $name: terminal left without icanon"
  grep -Eq -- '(^| )echo( |;|$)' "$tmp/stty$n" || fail "tty $name: terminal left without echo"
  [ "$(tmux -L "$sock" display -p -t t '#{cursor_flag}')" = 1 ] || fail "tty $name: cursor hidden"

  # What the pane shows between BEFORE and AFTER, trailing blanks dropped.
  tmux -L "$sock" capture-pane -p -t t | sed 's/ *$//' >"$tmp/pane$n"
  sed -n '/^BEFORE$/,/^AFTER$/p' "$tmp/pane$n" | sed '1d;$d' >"$tmp/shown$n"
  case $want in
    none | checking) want_lines="" ;;  # a finished check leaves nothing behind
    dateerr) want_lines=$(printf '%s' "$dateerr" | fold -w 80 | sed 's/ *$//') ;;
    *) want_lines=$(expected_of "$want" | sed 's/ *$//') ;;
  esac
  # The messages start with empty lines; compare from the first line with text.
  got=$(sed '/./,$!d' "$tmp/shown$n")
  exp=$(printf '%s\n' "$want_lines" | sed '/./,$!d')
  if [ "$got" != "$exp" ]; then
    fail "tty $name: pane shows"
    cat "$tmp/pane$n"
  fi
done

finish
