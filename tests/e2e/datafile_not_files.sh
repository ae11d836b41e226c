#!/usr/bin/env bash
# Files that are not files, and one lock per data file, as a user meets them through pipes:
# a FIFO or a device at the data file's name (or behind its link) is refused at once and
# named on standard error, never waited on or replaced; a link at a fixed name keeps its
# link; two program folders that reach one data file share its lock; notes that cannot be
# read are said to be so; a read-only program folder's quit says what is true.
source "$(dirname "$0")/support/editor.bash" "$@"
export LC_ALL=C.UTF-8
TICKWELL="$BUILD/tickwell"
CMD="$BUILD/dist/tickwell-cmd"
export TICKWELL_TODAY=$TODAY TICKWELL_DRIVE_C=$WORK/C
C=$WORK/C
mkdir -p "$C/TAVO"
cp "$TAVOK" "$C/TAVO/TAVOK.EXE"
printf 'echo off\r\nC:\\TAVO\\TAVOK CK C:\\TAVO\\\r\necho on\r\n' >"$C/REMCK.BAT"
printf 'echo off\r\nC:\\TAVO\\TAVOK ADDDEL C:\\TAVO\\\r\necho on\r\n' >"$C/REMADD.BAT"
DAT=$C/TAVO/TAVOK.DAT
F1='\0;' F4='\0>' F5='\0?'
ADD="$F1$F1\rn\0<Added\r$F4$F5"  # a new one-time note for today, then the quit

put_notes() { printf '%s\n' "${@:2}" >"$WORK/notes.txt"; "$REMDAT" write "$WORK/notes.txt" "$1"; }
keys() { printf "$1" >"$WORK/keys.in"; }  # key bytes (printf format) for the next run
editor() { keys "$1"; run_guarded "$TAVOK" ADDDEL "${2:-C:\\TAVO\\}" <"$WORK/keys.in"; }
err() { cat "$WORK/err"; }

# ---- a FIFO at the data file's name, and a link to one ---------------------------------
mkfifo "$WORK/fifo"
for how in fifo link; do
  rm -f "$DAT"
  if [ $how = fifo ]; then mkfifo "$DAT"; else ln -s "$WORK/fifo" "$DAT"; fi
  what="is a FIFO"
  [ $how = fifo ] || what="is a link to a FIFO, $WORK/fifo"
  run_guarded "$TAVOK" CK 'C:\TAVO\' </dev/null
  expect_eq "$RC" 99 "$how: the check's status"
  expect_grep "Tickwell Warning" "$(cat "$WORK/out")" "$how: the check finds no database"
  expect_grep "TAVOK.EXE: C:.TAVO.TAVOK.DAT \($DAT\) $what, not (to )?a regular file" "$(err)" \
    "$how: the check names what is there"
  editor "$ADD"
  expect_eq "$RC" 99 "$how: a piped editor whose note could not be saved"
  expect_grep "$what" "$(err)" "$how: the editor names what is there"
  expect_grep "a change to the notes in C:.TAVO.TAVOK.DAT .* could not be saved" "$(err)" \
    "$how: the editor says the note is not saved"
  run_guarded "$TICKWELL" export
  expect_eq "$RC" 1 "$how: export"
  expect_grep "tickwell: C:.TAVO.TAVOK.DAT .*$what" "$(err)" "$how: export names it"
  put_notes "$WORK/list.dat" 'Y 12/25/93 3 Christmas'
  "$REMDAT" print "$WORK/list.dat" >"$WORK/list.txt"
  run_guarded "$TICKWELL" import "$WORK/list.txt"
  expect_eq "$RC" 1 "$how: import"
  [ -p "$WORK/fifo" ] && [ -p "$DAT" ] || fail "$how: the FIFO was replaced"
done

# TYPE and redirections in a batch file: DOS's own words, and the host says what it is.
printf 'echo off\r\ntype C:\\TAVO\\TAVOK.DAT\r\necho lost > C:\\TAVO\\TAVOK.DAT\r\nrem < C:\\TAVO\\TAVOK.DAT\r\ncopy C:\\REMCK.BAT C:\\TAVO\\TAVOK.DAT\r\nren C:\\TAVO\\TAVOK.EXE TAVOK.DAT\r\necho on\r\n' \
  >"$C/FIFO.BAT"
run_guarded "$CMD" 'C:\FIFO.BAT'
expect_grep "File not found - C:.TAVO.TAVOK.DAT" "$(cat "$WORK/out")" "TYPE of a FIFO"
expect_grep "File creation error" "$(cat "$WORK/out")" "> onto a FIFO"
expect_grep "Duplicate file name or file not found" "$(cat "$WORK/out")" "REN onto a FIFO"
[ -x "$C/TAVO/TAVOK.EXE" ] || fail "REN took the program away"
expect_grep "tickwell-cmd: C:.TAVO.TAVOK.DAT .* is a link to a FIFO" "$(err)" "the batch names it"
[ -p "$WORK/fifo" ] || fail "the batch file replaced the FIFO"
rm -f "$DAT"

# ---- command files that cannot be run: nothing runs, one line names it, exit 1 -----------
put_notes "$DAT" 'Y 06/15/80 0 Due today'
for name in REMCK REMADD; do
  sub=check
  [ $name = REMCK ] || sub=edit
  cp "$C/$name.BAT" "$WORK/$name.sav"
  for what in fifo folder gone; do
    rm -f "$C/$name.BAT"
    case $what in
      fifo) mkfifo "$C/$name.BAT"; said="is a FIFO, not a command file" ;;
      folder) mkdir "$C/$name.BAT"; said="is a folder, not a command file" ;;
      gone) said="is not there" ;;
    esac
    run_guarded "$TICKWELL" $sub </dev/null
    expect_eq "$RC" 1 "$sub with $what at $name.BAT"
    expect_eq "$(cat "$WORK/err")" "tickwell: C:\\$name.BAT ($C/$name.BAT) $said, so nothing was run; $([ $what = gone ] || echo 'remove it and ')install again to write it: tickwell install" \
      "$sub names $what at $name.BAT"
    expect_eq "$(cat "$WORK/out")" "" "$sub with $what at $name.BAT runs nothing"
    rm -rf "$C/$name.BAT"
  done
  cp "$WORK/$name.sav" "$C/$name.BAT"
done
# With nothing else there, a FIFO is not "not installed yet".
mv "$C/REMADD.BAT" "$WORK/REMADD.sav"
rm "$C/REMCK.BAT"
mkfifo "$C/REMCK.BAT"
run_guarded "$TICKWELL" check </dev/null
expect_eq "$RC" 1 "check with a FIFO for the only command file"
expect_grep "C:.REMCK.BAT .* is a FIFO, not a command file, so it names no program folder" \
  "$(err)" "check names the FIFO"
rm "$C/REMCK.BAT"
cp "$WORK/REMCK.sav" "$C/REMCK.BAT"
mv "$WORK/REMADD.sav" "$C/REMADD.BAT"
# The interpreter keeps DOS's words, and fails for a batch file named in another one.
printf 'echo off\r\ncall C:\\NESTED\r\necho after\r\n' >"$C/OUTER.BAT"
printf 'echo in\r\n' >"$C/NESTED.BAT"
truncate -s 2M "$C/NESTED.BAT"
run_guarded "$CMD" 'C:\OUTER.BAT'
expect_eq "$RC" 1 "tickwell-cmd with a batch file it cannot read"
expect_grep "C:.NESTED.BAT .* more than the 1 MB" "$(cat "$WORK/err")" "the one line on the file past the bound"
expect_grep "after" "$(cat "$WORK/out")" "the lines after the call"
rm "$C/OUTER.BAT" "$C/NESTED.BAT"
rm -f "$DAT"

# ---- a device at a fixed name (a scratch node of this test's own, as root only) ------
if [ "$(id -u)" = 0 ]; then
  mknod "$WORK/null" c 1 3
  is_node() { [ -c "$WORK/null" ] || fail "$1: the device was replaced"; }
  ln -s "$WORK/null" "$DAT"
  editor "$ADD"
  expect_eq "$RC" 99 "an editor on a link to a device"
  is_node "the editor"
  run_guarded "$TICKWELL" import "$WORK/list.txt"
  expect_eq "$RC" 1 "import onto a link to a device"
  is_node "import"
  rm "$DAT"
  put_notes "$DAT" 'Y 12/25/93 3 Christmas'
  ln -s "$WORK/null" "$C/TAVO/TAVOK.BAK"
  cp "$DAT" "$WORK/before.dat"
  editor "$ADD"
  expect_eq "$(cat "$WORK/out")" $'Please wait while I put your reminder notes in order ...\nYour reminder notes could not be put in order; every note you saved is kept.' \
    "the quit with a device at TAVOK.BAK"
  expect_eq "$RC" 99 "the status of a quit that could not sort"
  expect_eq "$(records "$DAT")" "Y 12/25/93 3 Christmas
N 06/15/93 7 Added" "the note added beside a device at TAVOK.BAK, kept unsorted"
  is_node "the quit's backup"
  # A note not there yet: an import of notes all there already writes nothing at all.
  put_notes "$WORK/new.dat" 'N 07/04/93 2 Picnic'
  "$REMDAT" print "$WORK/new.dat" >"$WORK/new.txt"
  run_guarded "$TICKWELL" import "$WORK/new.txt"
  expect_eq "$RC" 1 "import with a device at TAVOK.BAK"
  is_node "import's backup"
  rm "$C/TAVO/TAVOK.BAK"
  for name in AUTOEXEC.BAT AUTOEXEC.REM REMCK.BAT; do
    cp "$C/REMCK.BAT" "$WORK/remck.bat"
    [ $name = REMCK.BAT ] && rm "$C/REMCK.BAT"
    ln -s "$WORK/null" "$C/$name"
    run_guarded "$TICKWELL" install </dev/null
    expect_eq "$RC" 99 "install with a device at $name"
    expect_grep "Installation failed: C:.$name is a device, not a regular file" \
      "$(cat "$WORK/out")" "install names the device at $name"
    is_node "install's $name"
    rm "$C/$name"
    cp "$WORK/remck.bat" "$C/REMCK.BAT"
  done
fi

# ---- one rule for links at fixed names: the link stays, its file is replaced -------
mkdir -p "$WORK/elsewhere"
put_notes "$DAT" 'Y 12/25/93 3 Christmas'
echo "an older backup" >"$WORK/elsewhere/bak"
ln -s "$WORK/elsewhere/bak" "$C/TAVO/TAVOK.BAK"
editor "$ADD"
expect_eq "$RC" 0 "the quit through a TAVOK.BAK link"
[ -L "$C/TAVO/TAVOK.BAK" ] || fail "the quit replaced the TAVOK.BAK link"
expect_eq "$(records "$WORK/elsewhere/bak")" "Y 12/25/93 3 Christmas
N 06/15/93 7 Added" "the quit's backup, in the file the link leads to"
cp "$DAT" "$WORK/former.dat"
put_notes "$WORK/new.dat" 'N 07/04/93 2 Picnic'
"$REMDAT" print "$WORK/new.dat" >"$WORK/new.txt"
run_guarded "$TICKWELL" import "$WORK/new.txt"
expect_eq "$RC" 0 "import through a TAVOK.BAK link"
[ -L "$C/TAVO/TAVOK.BAK" ] && cmp -s "$WORK/elsewhere/bak" "$WORK/former.dat" ||
  fail "import did not keep the link at TAVOK.BAK"
printf 'PATH C:\\DOS\r\n' >"$C/AUTOEXEC.BAT"
echo "an older boot file" >"$WORK/elsewhere/rem"
ln -s "$WORK/elsewhere/rem" "$C/AUTOEXEC.REM"
run_guarded "$TICKWELL" install </dev/null
expect_eq "$RC" 0 "install through an AUTOEXEC.REM link"
[ -L "$C/AUTOEXEC.REM" ] && [ "$(cat "$WORK/elsewhere/rem")" = $'PATH C:\\DOS\r' ] ||
  fail "install did not keep the link at AUTOEXEC.REM"
"$TICKWELL" login off >/dev/null

# ---- two program folders, one data file, one lock -----------------------------------
put_notes "$DAT" 'Y 12/25/93 3 Christmas'
mkdir -p "$WORK/D/TAVO" "$WORK/E"
ln -s "$DAT" "$WORK/D/TAVO/TAVOK.DAT"  # D:'s data file is C:'s
ln -s "$C/TAVO" "$WORK/E/TAVO"         # E:'s program folder is C:'s
export TICKWELL_DRIVE_D=$WORK/D TICKWELL_DRIVE_E=$WORK/E
mkfifo "$WORK/keys"
"$TAVOK" ADDDEL 'C:\TAVO\' <"$WORK/keys" >/dev/null 2>&1 &
first=$!
exec 3>"$WORK/keys"
wait_until "grep -q ' $first ' /proc/locks" # the first editor holds its lock
for drive in D E; do
  editor "$ADD" "$drive:\\TAVO\\"
  expect_eq "$RC" 99 "a second editor through drive $drive:"
  expect_grep "Your reminder notes in $drive:.TAVO. are open in another editor" \
    "$(cat "$WORK/out")" "drive $drive:'s refusal"
done
expect_eq "$(records "$DAT")" "Y 12/25/93 3 Christmas" "no second editor wrote"
printf "$ADD" >&3
exec 3>&-
wait "$first" || fail "the first editor's status"
expect_eq "$(records "$DAT")" "N 06/15/93 7 Added
Y 12/25/93 3 Christmas" "the first editor's note"

# ---- notes that cannot be read, a program folder that cannot be written --------------
# As a user without root's powers: the unprivileged account where the tests run as root.
as_user=()
if [ "$(id -u)" = 0 ]; then
  if command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --)
  else
    echo "datafile not files: no unprivileged account; the unreadable notes are not tried"
    finish
  fi
fi
U=$WORK/user
mkdir -p "$U/TAVO"
put_notes "$U/TAVO/TAVOK.DAT" 'Y 06/15/80 0 Due today'
chmod 0755 "$WORK"
[ ${#as_user[@]} = 0 ] || chown -R nobody "$U"
chmod 0000 "$U/TAVO/TAVOK.DAT"
run_guarded "${as_user[@]}" env TICKWELL_DRIVE_C="$U" "$TAVOK" CK 'C:\TAVO\' </dev/null
expect_eq "$RC" 99 "a check of unreadable notes"
expect_eq "$(err)" "TAVOK.EXE: the notes in C:\\TAVO\\TAVOK.DAT ($U/TAVO/TAVOK.DAT) could not be read: Permission denied" \
  "the check says why it shows nothing, in one line"
keys "$ADD"
run_guarded "${as_user[@]}" env TICKWELL_DRIVE_C="$U" "$TAVOK" ADDDEL 'C:\TAVO\' <"$WORK/keys.in"
expect_eq "$RC" 99 "a piped editor on unreadable notes"
expect_grep "could not be read: Permission denied" "$(err)" "the editor says why"
# Write-protected notes are shown, but a past note in them cannot be marked.
put_notes "$WORK/past.dat" 'Y 06/15/80 0 Due today' 'N 05/05/92 7 Long past'
cp "$WORK/past.dat" "$U/TAVO/TAVOK.DAT"
chmod 0444 "$U/TAVO/TAVOK.DAT"
run_guarded "${as_user[@]}" env TICKWELL_DRIVE_C="$U" "$TAVOK" CK 'C:\TAVO\' </dev/null
expect_eq "$RC" 99 "a check that cannot mark write-protected notes"
expect_grep "Due today" "$(cat "$WORK/out")" "the due note is shown all the same"
expect_eq "$(err)" "TAVOK.EXE: the past notes in C:\\TAVO\\TAVOK.DAT ($U/TAVO/TAVOK.DAT) could not be marked deleted (the file may not be written); the next check tries again" \
  "the check says the marks failed, in one line"
cmp -s "$WORK/past.dat" "$U/TAVO/TAVOK.DAT" || fail "write-protected notes were changed"
chmod 0644 "$U/TAVO/TAVOK.DAT"
put_notes "$WORK/due.dat" 'Y 06/15/80 0 Due today'
cp "$WORK/due.dat" "$U/TAVO/TAVOK.DAT"  # in place: the file stays the user's
# A command file this user may not read, beside one that names the program folder.
printf 'echo off\r\nC:\\TAVO\\TAVOK CK C:\\TAVO\\\r\necho on\r\n' >"$U/REMCK.BAT"
printf 'echo off\r\nC:\\TAVO\\TAVOK ADDDEL C:\\TAVO\\\r\necho on\r\n' >"$U/REMADD.BAT"
chmod 0000 "$U/REMCK.BAT"
run_guarded "${as_user[@]}" env TICKWELL_DRIVE_C="$U" "$TICKWELL" check </dev/null
expect_eq "$RC" 1 "check with a command file that cannot be read"
expect_eq "$(err)" "tickwell: C:\\REMCK.BAT ($U/REMCK.BAT) cannot be read (Permission denied), so nothing was run; remove it and install again to write it: tickwell install" \
  "check names the command file it cannot read"
rm "$U/REMCK.BAT" "$U/REMADD.BAT"
chmod 0555 "$U/TAVO"
keys "$ADD"
run_guarded "${as_user[@]}" env TICKWELL_DRIVE_C="$U" "$TAVOK" ADDDEL 'C:\TAVO\' <"$WORK/keys.in"
expect_eq "$RC" 99 "the status of the quit in a read-only program folder"
expect_eq "$(cat "$WORK/out")" $'Please wait while I put your reminder notes in order ...\nYour reminder notes could not be put in order; every note you saved is kept.' \
  "the quit in a read-only program folder"
expect_eq "$(records "$U/TAVO/TAVOK.DAT")" "Y 06/15/80 0 Due today
N 06/15/93 7 Added" "the note added in a read-only program folder"
chmod 0755 "$U/TAVO"

# ---- a data file this user may not write, for every writer ---------------------------
# The editor's writes fail on it; add, import and remdat refuse it alike, writing nothing.
printf 'echo off\r\nC:\\TAVO\\TAVOK CK C:\\TAVO\\\r\necho on\r\n' >"$U/REMCK.BAT"
put_notes "$WORK/list.dat" 'Y 12/25/93 3 Christmas'
"$REMDAT" print "$WORK/list.dat" >"$WORK/list.txt"
writers() {  # $1: what stands in the way; $2: how each says it
  cp "$U/TAVO/TAVOK.DAT" "$WORK/before.dat"
  run_guarded "${as_user[@]}" env TICKWELL_DRIVE_C="$U" "$TICKWELL" add 12/29/80 Anna --yearly
  expect_eq "$RC" 1 "$1: add"
  expect_grep "tickwell: C:.TAVO.TAVOK.DAT \($U/TAVO/TAVOK.DAT\) $2\. Nothing written" "$(err)" \
    "$1: add says why"
  run_guarded "${as_user[@]}" env TICKWELL_DRIVE_C="$U" "$TICKWELL" import "$WORK/list.txt"
  expect_eq "$RC" 1 "$1: import"
  expect_grep "$2\. Nothing written" "$(err)" "$1: import says why"
  run_guarded "${as_user[@]}" "$REMDAT" write "$WORK/list.txt" "$U/TAVO/TAVOK.DAT"
  expect_eq "$RC" 2 "$1: remdat write"
  expect_grep "remdat: $U/TAVO/TAVOK.DAT: it $2; nothing written" "$(err)" "$1: remdat says why"
  cmp -s "$U/TAVO/TAVOK.DAT" "$WORK/before.dat" || fail "$1: the notes were changed"
  expect_eq "$(ls -A "$U/TAVO")" $'TAVOK.DAT' "$1: nothing else in the program folder"
}
[ ${#as_user[@]} = 0 ] || chown -R nobody "$U"
chmod 0444 "$U/TAVO/TAVOK.DAT"
writers "a read-only data file" "is read-only \(mode 444\)"
if [ ${#as_user[@]} != 0 ]; then
  # root's file in a folder this user may write: the editor writes it in place, but a new
  # file put in its place would be this user's.
  chown root:root "$U/TAVO/TAVOK.DAT"
  chmod 0666 "$U/TAVO/TAVOK.DAT"
  writers "root's data file" \
    "belongs to root \(group root\), and a new file made by this user cannot be given that owner"
  expect_eq "$(stat -c %U:%G:%a "$U/TAVO/TAVOK.DAT")" root:root:666 "root's data file's owner"
fi

# The starting notes of a build are for whoever installs from it.
expect_eq "$(stat -c %a "$BUILD/dist/TAVOK.DAT")" 644 "the mode of dist/TAVOK.DAT"

finish
