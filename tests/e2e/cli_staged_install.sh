#!/usr/bin/env bash
# The package as a user gets it: installed stripped into a staging folder (DESTDIR), tickwell
# under 2 MB, and run from there with a private HOME and mapped drives: --help and --version on every program, the
# man pages, then tickwell through install, check, export, import and uninstall (which
# leaves only the notes, still for export to read), and its refusals (bad lines, a missing
# file, an unknown subcommand, nothing installed).
set -uo pipefail
source "$(dirname "$0")/support/testlib.bash" "$@"
export LC_ALL=C

stage=$tmp/stage
DESTDIR=$stage cmake --install "$BUILD" --prefix /usr --strip >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; fatal "cmake --install"; }
for f in usr/bin/tickwell usr/bin/tickwell-cmd usr/lib/tickwell/TAVOK.EXE \
  usr/lib/tickwell/TAVSETUP.EXE usr/lib/tickwell/TAVOK.DAT usr/lib/tickwell/tickwell-calendar \
  usr/share/man/man1/tickwell.1.gz \
  usr/share/man/man1/tickwell-cmd.1.gz usr/share/man/man5/tickwell-notes.5.gz \
  usr/share/doc/tickwell/copyright; do
  [ -e "$stage/$f" ] || fail "not installed: $f"
done
# The front command that a login may start is small: libical and ICU are the calendar
# program's. (A sanitizer's build carries its run-time library in every program.)
if ! grep -q '^TW_SANITIZE:BOOL=ON$' "$BUILD/CMakeCache.txt" 2>/dev/null; then
  size=$(stat -c %s "$stage/usr/bin/tickwell")
  [ "$size" -lt $((2 << 20)) ] || fail "the installed tickwell is $size bytes, 2 MB at most"
fi
if command -v man >/dev/null; then
  for page in "$stage"/usr/share/man/man*/*.gz; do
    warn=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warn" ] || fail "man warns on $(basename "$page"): $warn"
  done
fi

# Everything runs as a fresh user would: a private HOME and XDG folders, drives C: and D:.
mkdir -p "$tmp/home" "$tmp/C" "$tmp/D" "$tmp/cwd"
tw_env=(env -i PATH=/usr/bin:/bin HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config"
        XDG_DATA_HOME="$tmp/home/.local/share" XDG_RUNTIME_DIR="$tmp/home/run" LC_ALL=C
        TICKWELL_DRIVE_C="$tmp/C" TICKWELL_DRIVE_D="$tmp/D" TICKWELL_TODAY=1993-12-28)
mkdir -p "$tmp/home/run" && chmod 700 "$tmp/home/run"
tw() { (cd "$tmp/cwd" && "${tw_env[@]}" "$stage/usr/bin/tickwell" "$@"); }
BIN=$stage/usr/bin
LIB=$stage/usr/lib/tickwell

# --help and --version: printed, exit 0, nothing started or written (not even drive C:).
for prog in "$BIN/tickwell" "$BIN/tickwell-cmd" "$LIB/TAVOK.EXE" "$LIB/TAVSETUP.EXE" \
  "$LIB/tickwell-calendar" "$BUILD/remdat"; do
  name=$(basename "$prog")
  out=$(cd "$tmp/cwd" && "${tw_env[@]}" "$prog" --help </dev/null) || fail "$name --help status"
  grep -q '^usage: ' <<<"$out" || fail "$name --help: $out"
  out=$(cd "$tmp/cwd" && "${tw_env[@]}" "$prog" --version </dev/null) || fail "$name --version status"
  grep -qx "$name (Tickwell) [0-9.]*" <<<"$out" || fail "$name --version: $out"
done
[ -z "$(find "$tmp/C" "$tmp/D" "$tmp/cwd" -mindepth 1)" ] || fail "--help or --version wrote files"
out=$(tw help) && grep -q 'uninstall' <<<"$out" || fail "tickwell help"

# Nothing installed yet.
out=$(tw check 2>&1 </dev/null)
[ $? -eq 1 ] && grep -q 'not installed yet.*tickwell install' <<<"$out" || fail "check before install: $out"
out=$(tw uninstall 2>&1)
[ $? -eq 0 ] && grep -q 'not installed' <<<"$out" || fail "uninstall before install: $out"
out=$(tw frobnicate 2>&1)
[ $? -eq 2 ] && [ "$out" = 'tickwell: unknown command "frobnicate"; see tickwell --help' ] ||
  fail "an unknown subcommand: $out"

# install: the staged TAVSETUP copies the staged files, whatever the current folder.
out=$(printf 'dY' | tw install 2>&1)
[ $? -eq 0 ] || fail "install: $out"
grep -q 'Success. The installation is complete' <<<"$out" || fail "install said: $out"
cmp -s "$LIB/TAVOK.EXE" "$tmp/D/TAVO/TAVOK.EXE" || fail "the program was not copied to D:"
cmp -s "$LIB/TAVOK.DAT" "$tmp/D/TAVO/TAVOK.DAT" || fail "the notes were not copied to D:"
grep -q 'D:\\TAVO\\TAVOK CK D:\\TAVO\\' "$tmp/C/REMCK.BAT" || fail "C:\\REMCK.BAT"
[ -z "$(ls -A "$tmp/cwd")" ] || fail "install wrote into the current folder"

# check: the installed check on D:, found from C:\REMCK.BAT.
out=$(tw check 2>&1 </dev/null)
[ $? -eq 0 ] && grep -q 'Checking for reminder notices' <<<"$out" || fail "check: $out"
# The command file runs with echo off from its first line: what the check prints comes first.
[ "$(head -n 1 <<<"$out")" = "Checking for reminder notices ..." ] || fail "check printed first: $out"

# export, on standard output and into a file, both the same.
tw export >"$tmp/out.txt" || fail "export to standard output"
tw export notes.txt || fail "export into a file"
cmp -s "$tmp/out.txt" "$tmp/cwd/notes.txt" || fail "export: standard output and file differ"
grep -qx "Y 01/01/93 7 New Year's Day" "$tmp/out.txt" || fail "export lacks New Year's Day"
head -1 "$tmp/out.txt" | grep -q '^# D:\\TAVO\\TAVOK.DAT: 5 records, 0 deleted$' ||
  fail "export header: $(head -1 "$tmp/out.txt")"

# export --ics: the staged tickwell starts the staged calendar program.
tw export --ics >"$tmp/out.ics" || fail "export --ics"
[ "$(grep -c '^BEGIN:VEVENT' "$tmp/out.ics")" = 5 ] || fail "export --ics: $(head -c 300 "$tmp/out.ics")"

# import: bad lines refused by number, a missing file refused, nothing written.
before=$(md5sum <"$tmp/D/TAVO/TAVOK.DAT")
printf 'Y 12/25/93 14 Christmas\nY 12/32/93 1 no such day\nN 01/01/94\n' >"$tmp/cwd/bad.txt"
out=$(tw import bad.txt 2>&1)
[ $? -eq 1 ] || fail "import of bad lines: status"
grep -q 'bad.txt:2: ' <<<"$out" && grep -q 'bad.txt:3: ' <<<"$out" || fail "bad lines not named: $out"
grep -q 'bad.txt:1: ' <<<"$out" && fail "a good line refused: $out"
out=$(tw import missing.txt 2>&1)
[ $? -eq 1 ] && grep -q 'missing.txt' <<<"$out" || fail "import of a missing file: $out"
[ "$(md5sum <"$tmp/D/TAVO/TAVOK.DAT")" = "$before" ] || fail "a refused import changed the notes"
[ -e "$tmp/D/TAVO/TAVOK.BAK" ] && fail "a refused import made a backup"

echo 'N 07/04/94 3 Picnic' >>"$tmp/cwd/notes.txt"
out=$(tw import notes.txt) || fail "import: $out"
cmp -s "$LIB/TAVOK.DAT" "$tmp/D/TAVO/TAVOK.BAK" || fail "TAVOK.BAK is not the former file"
tw export | grep -x 'N 07/04/94 3 Picnic' >/dev/null || fail "the imported note is not in the notes"
[ "$(stat -c %a "$tmp/D/TAVO/TAVOK.DAT")" = 600 ] || fail "the notes are not owner-only"
ls "$tmp/D/TAVO" | grep -q '\$\$\$' && fail "a temporary file left in D:\\TAVO"

printf 'PATH C:\\DOS\r\n' >"$tmp/expected.bat"
out=$(tw uninstall 2>&1)
[ $? -eq 0 ] || fail "uninstall: $out"
for f in C/REMCK.BAT C/REMADD.BAT D/TAVO/TAVOK.EXE; do
  [ -e "$tmp/$f" ] && fail "uninstall left $f"
done
[ -f "$tmp/D/TAVO/TAVOK.DAT" ] && [ -f "$tmp/D/TAVO/TAVOK.BAK" ] || fail "uninstall lost the notes"
grep -q "$tmp/D/TAVO/TAVOK.DAT" <<<"$out" || fail "uninstall does not say where the notes are: $out"
# Only the notes are left: the boot file, the login scripts and the folders that the
# installation made for them are gone again.
left=$(cd "$tmp" && find home C D -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "D/TAVO D/TAVO/TAVOK.BAK D/TAVO/TAVOK.DAT home/run " ] || fail "uninstall left: $left"
# The kept notes are still there to read, from the folder the uninstall named.
tw export >"$tmp/kept.txt" 2>&1 || fail "export after uninstall: $(cat "$tmp/kept.txt")"
grep -qx 'N 07/04/94 3 Picnic' "$tmp/kept.txt" || fail "export after uninstall: $(cat "$tmp/kept.txt")"
tw upcoming --all >"$tmp/kept.txt" 2>&1 || fail "upcoming after uninstall: $(cat "$tmp/kept.txt")"
grep -q 'Picnic' "$tmp/kept.txt" || fail "upcoming after uninstall: $(cat "$tmp/kept.txt")"
out=$(tw uninstall 2>&1)
[ $? -eq 0 ] && grep -q 'not installed' <<<"$out" || fail "a second uninstall: $out"

finish
