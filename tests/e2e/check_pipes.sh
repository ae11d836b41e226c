#!/usr/bin/env bash
# The reminder check with standard input and output not a terminal: keys as bytes, keys that
# run out early, no note due, files too short for a record, files of garbage, and a signal
# while a notice waits. With no
# terminal and no session bus, each due notice is printed as the plain rows of its screen.
set -uo pipefail
source "$(dirname "$0")/support/testlib.bash" "$@"
TAVOK=$BUILD/dist/TAVOK.EXE
REMDAT=$BUILD/remdat
export LC_ALL=C

export TICKWELL_DRIVE_C=$tmp/C TICKWELL_TODAY=1993-12-30
mkdir -p "$tmp/C/TAVO"
dat=$tmp/C/TAVO/TAVOK.DAT
printf 'Checking for reminder notices ...\n' >"$tmp/checking"

cat >"$tmp/notes.txt" <<'NOTES'
Y 01/01/93 7 New Year's Day
N 05/05/92 3 Long gone
N 01/02/94 9 Dentist at nine
raw Y 12/31/80 3 Escape \x1b[2J bytes
N 12/01/93 0 Also gone
NOTES
"$REMDAT" write "$tmp/notes.txt" "$tmp/orig.dat" || fatal "remdat"
{ printf '////////\0\0\0////////\0////////\0'; head -c 86 /dev/zero; } >"$tmp/marked"

# The progress line, then each due notice's screen as text, in file order, once each; no
# control byte but the line break, whatever the notes hold.
expect_notices() {  # label
  head -n 1 "$tmp/out" | cmp -s - "$tmp/checking" || fail "$1: no progress line first"
  [ "$(grep -c "You wished to be reminded about" "$tmp/out")" = 3 ] || fail "$1: not three notices"
  [ "$(grep -n -e "New Year's Day" -e "Dentist at nine" -e "Escape <\[2J bytes" "$tmp/out" | cut -d: -f2- | sed 's/^[^A-Za-z]*//; s/ *[|]$//')" = \
    "$(printf "New Year's Day\nDentist at nine\nEscape <[2J bytes")" ] || fail "$1: notices $(cat "$tmp/out")"
  LC_ALL=C grep -q '[[:cntrl:]]' "$tmp/out" && fail "$1: a control byte in the output"
}

record() { dd if="$1" bs=115 skip="$2" count=1 status=none; }
expect_marked() {  # label: records 1 and 4 deleted, 0, 2 and 3 as written
  for n in 0 1 2 3 4; do
    case $n in 1 | 4) want=$tmp/marked ;; *) record "$tmp/orig.dat" $n >"$tmp/want"; want=$tmp/want ;; esac
    record "$dat" $n | cmp -s - "$want" || fail "$1: record $n"
  done
}

# name | keys given on standard input (printf format)
runs=(
  "three keys|abc"
  "extended keys|\\0;\\0Hx"
  "keys end early|a"
  "no keys|"
)
for r in "${runs[@]}"; do
  name=${r%%|*} keys=${r#*|}
  cp "$tmp/orig.dat" "$dat"
  # shellcheck disable=SC2059
  printf "$keys" | "$TAVOK" CK 'C:\TAVO\' >"$tmp/out" 2>"$tmp/err"
  rc=$?
  [ "$rc" = 0 ] || fail "$name: exit $rc"
  expect_notices "$name"
  expect_marked "$name"
done

# Nothing due: the one line, exit 0, the file untouched.
"$REMDAT" write <(printf 'Y 07/04/93 3 Not yet\nN 06/01/89 7 Year 2089\n') "$dat"
cp "$dat" "$tmp/before"
"$TAVOK" CK 'C:\TAVO\' </dev/null >"$tmp/out"
rc=$?
[ "$rc" = 0 ] || fail "nothing due: exit $rc"
cmp -s "$tmp/out" "$tmp/checking" || fail "nothing due: standard output differs"
cmp -s "$dat" "$tmp/before" || fail "nothing due: data file changed"

# 20 to 114 bytes: no whole record, nothing shown, exit 0.
for size in 20 114; do
  head -c "$size" /dev/zero | tr '\0' 'Y' >"$dat"
  "$TAVOK" CK 'C:\TAVO\' </dev/null >"$tmp/out"
  rc=$?
  [ "$rc" = 0 ] || fail "$size bytes: exit $rc"
  cmp -s "$tmp/out" "$tmp/checking" || fail "$size bytes: standard output differs"
  [ "$(wc -c <"$dat")" -eq "$size" ] || fail "$size bytes: file changed size"
done

# Garbage: random bytes and records whose fields have no NUL at all. No crash, nothing on
# standard output but the line and plain text, the file keeps its size.
awk 'BEGIN { srand(7); for (i = 0; i < 600 * 115; i++) printf "%c", int(rand() * 256) }' | head -c $((300 * 115)) >"$dat"
event=$(printf 'E%.0s' $(seq 1 80))
for _ in $(seq 1 20); do printf 'ABCDEFGHIJK12/30/93X%s0000YY123456789' "$event" >>"$dat"; done
head -c 40 /dev/urandom >>"$dat"
size=$(wc -c <"$dat")
printf 'kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk' |
  "$TAVOK" CK 'C:\TAVO\' >"$tmp/out" 2>"$tmp/err"
rc=$?
[ "$rc" = 0 ] || fail "garbage: exit $rc"
head -n 1 "$tmp/out" | cmp -s - "$tmp/checking" || fail "garbage: no progress line first"
LC_ALL=C grep -q '[[:cntrl:]]' "$tmp/out" && fail "garbage: a control byte in the output"
[ "$(wc -c <"$dat")" -eq "$size" ] || fail "garbage: file changed size"

# A signal while a notice waits for its key: the note judged before it is marked already,
# so a termination or an interrupt there leaves it marked and the note after it as it is;
# a hang-up takes the notice as answered, and the check goes on to mark that one too.
printf 'N 12/01/93 0 Past before\nY 12/31/93 3 Waiting notice\nN 12/02/93 0 Past after\n' >"$tmp/sig.txt"
"$REMDAT" write "$tmp/sig.txt" "$tmp/sig.dat" >/dev/null
keep=$'Y 12/31/93 3 Waiting notice\nN 12/02/93 0 Past after'
gone=$'Y 12/31/93 3 Waiting notice\ndeleted'
for r in "TERM|143|$keep" "INT|130|$keep" "HUP|0|$gone"; do
  sig=${r%%|*} rest=${r#*|}
  want_rc=${rest%%|*} want=$'deleted\n'${rest#*|}
  cp "$tmp/sig.dat" "$dat"
  rm -f "$tmp/keys" && mkfifo "$tmp/keys"
  "$TAVOK" CK 'C:\TAVO\' <"$tmp/keys" >"$tmp/out" 2>"$tmp/err" &
  pid=$!
  exec 3>"$tmp/keys"  # the keys stay open and give none: the notice waits
  for _ in $(seq 1 300); do grep -q "Waiting notice" "$tmp/out" && break; sleep 0.05; done
  grep -q "Waiting notice" "$tmp/out" || fail "$sig: the notice never came"
  [ "$("$REMDAT" print "$dat" | grep -v '^#' | head -n 1)" = deleted ] ||
    fail "$sig: the note before the notice not marked while it waits"
  kill -"$sig" "$pid"
  wait "$pid"
  rc=$?
  exec 3>&-
  [ "$rc" = "$want_rc" ] || fail "$sig at a notice: exit $rc"
  [ "$("$REMDAT" print "$dat" | grep -v '^#')" = "$want" ] ||
    fail "$sig at a notice: $("$REMDAT" print "$dat")"
done

finish
