#!/usr/bin/env bash
# The reminder check in a real terminal (tmux): each due note's notice screen exactly (text,
# positions, colours), one key per notice, the expired note marked deleted, and afterwards
# the terminal exactly as before the run. Then a run with nothing due.
set -uo pipefail
source "$(dirname "$0")/support/pane.bash" "$@"
TAVOK=$BUILD/dist/TAVOK.EXE
REMDAT=$BUILD/remdat
export LC_ALL=C.UTF-8
unset NO_COLOR

mkdir -p "$tmp/C/TAVO" "$tmp/C/IDLE"
cat >"$tmp/notes.txt" <<'NOTES'
Y 01/01/93 7 New Year's Day
N 05/05/92 3 Long gone
N 01/02/94 9 Dentist at nine
raw Y 12/31/80 3 Escape \x1b[2J and \x1b]0;pwned\x07 bytes
NOTES
"$REMDAT" write "$tmp/notes.txt" "$tmp/C/TAVO/TAVOK.DAT" || fatal "remdat"
cp "$tmp/C/TAVO/TAVOK.DAT" "$tmp/orig.dat"
printf 'Y 07/04/93 3 Not yet\n' >"$tmp/idle.txt"
"$REMDAT" write "$tmp/idle.txt" "$tmp/C/IDLE/TAVOK.DAT" || fatal "remdat"

start_pane "env -u NO_COLOR PS1='$ ' bash --norc --noprofile"
row() { sed -n "${1}p" "$tmp/cap"; }
# Text of screen row $1 from column $2, $3 characters.
cells() { local l; l=$(row "$1"); printf '%s' "${l:$(($2 - 1)):$3}"; }
expect_cells() {  # row col text
  local got; got=$(cells "$1" "$2" "${#3}")
  [ "$got" = "$3" ] || fail "$label: row $1 col $2: got '$got', wanted '$3'"
}

# The colour of the cell at row $1, column $2 of the last capture-pane -e, as "fg bg" in
# terminal colour numbers (a bold low colour counts as its bright one).
attr_at() {
  local line fg=-1 bg=-1 bold=0 col=0 i=0 rest p
  line=$(sed -n "${1}p" "$tmp/cape")
  while ((i < ${#line})); do
    if [[ ${line:i:1} == $'\e' ]]; then
      rest=${line:i}
      if [[ $rest =~ ^$'\e'\[([0-9\;:]*)([A-Za-z]) ]]; then
        if [[ ${BASH_REMATCH[2]} == m ]]; then
          IFS=';' read -r -a ps <<<"${BASH_REMATCH[1]:-0}"
          local k=0
          while ((k < ${#ps[@]})); do
            p=${ps[k]:-0}
            case $p in
              0) fg=-1 bg=-1 bold=0 ;;
              1) bold=1 ;;
              22) bold=0 ;;
              3[0-7]) fg=$((p - 30)) ;;
              39) fg=-1 ;;
              4[0-7]) bg=$((p - 40)) ;;
              49) bg=-1 ;;
              9[0-7]) fg=$((p - 90 + 8)) ;;
              10[0-7]) bg=$((p - 100 + 8)) ;;
              38) fg=${ps[k + 2]}; k=$((k + 2)) ;;
              48) bg=${ps[k + 2]}; k=$((k + 2)) ;;
            esac
            k=$((k + 1))
          done
        fi
        i=$((i + ${#BASH_REMATCH[0]}))
        continue
      fi
    fi
    col=$((col + 1))
    if ((col == $2)); then
      ((bold && fg >= 0 && fg < 8)) && fg=$((fg + 8))
      echo "$fg $bg"
      return
    fi
    i=$((i + 1))
  done
  echo "none"
}
expect_attr() {  # row col "fg bg"
  local got; got=$(attr_at "$1" "$2")
  [ "$got" = "$3" ] || fail "$label: colour at row $1 col $2: got '$got', wanted '$3'"
}
capture() { screen >"$tmp/cap"; screen -e >"$tmp/cape"; }

# DOS colours in terminal numbers: blue 4, light grey 7, yellow 11, white 15, black 0.
check_notice() {  # event text, long date
  label="notice '$1'"
  capture
  expect_cells 4 4 "╔═══"
  expect_cells 4 76 "╗"
  expect_cells 20 4 "╚"
  expect_cells 20 76 "╝"
  for r in 5 10 19; do expect_cells "$r" 4 "║"; expect_cells "$r" 76 "║"; done
  expect_cells 5 32 "≡"
  expect_cells 5 48 "≡"
  expect_cells 7 5 " Today is Thursday December 30, 1993 "
  expect_cells 8 5 "   You wished to be reminded about -  "
  expect_cells 10 5 " $1 "
  expect_cells 11 5 "$(printf '%41s' '')"
  expect_cells 13 5 " That occurs on $2 "
  expect_cells 17 5 "Press any key to check for additional reminder messages ..."
  expect_attr 4 4 "15 4"
  expect_attr 7 6 "11 4"
  expect_attr 8 8 "11 4"
  expect_attr 10 6 "15 4"
  expect_attr 13 6 "11 4"
  expect_attr 13 21 "15 4"
  expect_attr 17 5 "0 7"
}

# --- Three due notes, one key each -------------------------------------------------------
cat >"$tmp/run1.sh" <<RUN
clear
printf 'BEFORE\n'
TICKWELL_DRIVE_C='$tmp/C' TICKWELL_TODAY=1993-12-30 '$TAVOK' CK 'C:\\TAVO\\'
rc=\$?
printf 'AFTER\n'
stty -a > '$tmp/stty1'
echo \$rc > '$tmp/rc1'
RUN
send "bash $tmp/run1.sh" Enter

wait_for "New Year's Day"
check_notice "New Year's Day" "Friday  January 1, 1993"
notice_key x
wait_for "Dentist at nine"
check_notice "Dentist at nine" "Sunday  January 2, 1994"
notice_key F1 # an extended key answers one prompt only
wait_for "Escape"
# Control bytes of the event are glyphs, never sequences for the terminal.
check_notice "Escape ←[2J and ←]0;pwned• bytes" "Wednesday  December 31, 1980"
[ "$(tmux -L "$sock" display -p '#{pane_title}')" != pwned ] || fail "event set the title"
notice_key Enter

wait_until '[ -s "$tmp/rc1" ]'
wait_for AFTER
label="after the run"
[ "$(cat "$tmp/rc1")" = 0 ] || fail "check exit $(cat "$tmp/rc1")"
screen | sed 's/ *$//' >"$tmp/after"
[ "$(sed -n '/^BEFORE$/,/^AFTER$/p' "$tmp/after" | tr '\n' '|')" = "BEFORE|AFTER|" ] ||
  { fail "terminal not as before"; cat "$tmp/after"; }
grep -Eq '(^| )icanon( |;|$)' "$tmp/stty1" || fail "icanon off afterwards"
grep -Eq '(^| )echo( |;|$)' "$tmp/stty1" || fail "echo off afterwards"
[ "$(tmux -L "$sock" display -p '#{cursor_flag}')" = 1 ] || fail "cursor hidden afterwards"

# The one-time note that has passed is marked deleted; the other records are untouched.
marked=$tmp/marked
{ printf '////////\0\0\0////////\0////////\0'; head -c 86 /dev/zero; } >"$marked"
for n in 0 1 2 3; do
  dd if="$tmp/C/TAVO/TAVOK.DAT" bs=115 skip=$n count=1 status=none >"$tmp/got$n"
  if [ "$n" = 1 ]; then want=$marked; else
    dd if="$tmp/orig.dat" bs=115 skip=$n count=1 status=none >"$tmp/want$n"; want=$tmp/want$n
  fi
  cmp -s "$tmp/got$n" "$want" || fail "record $n after the check"
done

# --- Nothing due: nothing shown, nothing left -------------------------------------------
cat >"$tmp/run2.sh" <<RUN
clear
printf 'BEFORE\n'
TICKWELL_DRIVE_C='$tmp/C' TICKWELL_TODAY=1993-12-30 '$TAVOK' CK 'C:\\IDLE\\'
rc=\$?
printf 'AFTER\n'
stty -a > '$tmp/stty2'
echo \$rc > '$tmp/rc2'
RUN
send "bash $tmp/run2.sh" Enter
wait_until '[ -s "$tmp/rc2" ]'
wait_for AFTER
[ "$(cat "$tmp/rc2")" = 0 ] || fail "idle check exit $(cat "$tmp/rc2")"
screen | sed 's/ *$//' >"$tmp/after2"
[ "$(sed -n '/^BEFORE$/,/^AFTER$/p' "$tmp/after2" | tr '\n' '|')" = "BEFORE|AFTER|" ] ||
  { fail "idle check left something"; cat "$tmp/after2"; }
grep -Eq '(^| )icanon( |;|$)' "$tmp/stty2" || fail "idle: icanon off afterwards"
[ "$(tmux -L "$sock" display -p '#{cursor_flag}')" = 1 ] || fail "idle: cursor hidden"

finish
