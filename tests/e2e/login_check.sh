#!/usr/bin/env bash
# The check at every login, as a new user meets it, in a clean environment with a home of
# the test's own: the installation adds one line to the login script (kept once, however
# often it runs), a login shell with no terminal prints the due notice and nothing of the
# interpreter, a graphical session leaves it to the autostart entry, a boot file with a
# Ctrl-Z keeps its tail, "off" takes out exactly the line, the notices reach a notification
# service on a private session bus, and an installer started elsewhere writes nothing.
set -uo pipefail
BUILD=$(cd "$1" && pwd)
SRC=$(cd "$2" && pwd)
DIST=$BUILD/dist
REMDAT=$BUILD/remdat
CMD=$DIST/tickwell-cmd

tmp=$(mktemp -d)
service_pid=""
cleanup() { [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

home=$tmp/home
mkdir -p "$home" "$tmp/C" "$tmp/elsewhere"
MARK=tickwell-login-check
TODAY=1993-12-23

# The user's programs see only what a login gives them.
as_user() { env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 "$@"; }
install_as() {  # login shell
  (cd "$DIST" && as_user SHELL="$1" TICKWELL_DRIVE_C="$tmp/C" ./TAVSETUP.EXE </dev/null)
}
notes() {
  printf 'raw Y 12/24/93 3 Christmas Eve \\x1b]0;pwned\\x07\\x1b[2J\nN 01/01/90 0 Long gone\nY 07/04/93 3 Not yet\n' >"$tmp/notes.txt"
  "$REMDAT" write "$tmp/notes.txt" "$tmp/C/TAVO/TAVOK.DAT" >/dev/null || fail "remdat"
}
shows_notice() {  # label, output file
  grep -q "Christmas Eve" "$2" || fail "$1: the due note is not shown"
  grep -q "That occurs on Friday  December 24, 1993" "$2" || fail "$1: no date line"
  grep -qi "echo" "$2" && fail "$1: the interpreter's lines are shown"
  grep -qF 'C:\>' "$2" && fail "$1: a prompt is shown"
  grep -q $'\x1b' "$2" && fail "$1: an escape byte reached the output"
  "$REMDAT" print "$tmp/C/TAVO/TAVOK.DAT" | grep -q "Long gone" && fail "$1: the expired note stays"
}

# ---- the installation over a profile and a boot file of the user's own ----------------
printf 'export MINE=1\n' >"$home/.profile"
printf 'PATH C:\\DOS\r\n\x1a after the end\r\n' >"$tmp/C/AUTOEXEC.BAT"
install_as /bin/bash >"$tmp/out"
rc=$?
[ $rc = 0 ] || { fail "installation: exit $rc"; cat "$tmp/out"; }
[ "$(tail -n 1 "$tmp/out")" = "The check runs from $home/.profile at every login; to take it out: tickwell login off (or tickwell-cmd --login off)." ] ||
  fail "the last line says: $(tail -n 1 "$tmp/out")"
printf 'echo off\r\nC:\\TAVO\\TAVOK CK C:\\TAVO\\\r\necho on\r\nPATH C:\\DOS\r\n\x1a after the end\r\n' >"$tmp/want"
cmp -s "$tmp/C/AUTOEXEC.BAT" "$tmp/want" || fail "boot file: $(od -c "$tmp/C/AUTOEXEC.BAT")"
[ "$(cat "$home/.profile.tickwell-bak")" = "export MINE=1" ] || fail "no backup of the former profile"
[ -f "$home/.config/autostart/tickwell.desktop" ] || fail "no autostart entry"

# ---- a login with no terminal ----------------------------------------------------------
notes
as_user TICKWELL_TODAY=$TODAY bash -l </dev/null >"$tmp/login" 2>"$tmp/err"
shows_notice "bash login" "$tmp/login"
[ -s "$tmp/err" ] && fail "bash login wrote errors: $(cat "$tmp/err")"
as_user bash -l -c 'echo "MINE=$MINE"' </dev/null 2>&1 | grep -q "MINE=1" || fail "the user's profile no longer runs"

# A login shell inside a checked login (a tmux window, say) does not check again.
notes
as_user TICKWELL_TODAY=$TODAY bash -l -c 'bash -l </dev/null' </dev/null >"$tmp/out" 2>&1
[ "$(grep -c "Christmas Eve" "$tmp/out")" = 1 ] || fail "a nested login checked again: $(grep -c "Christmas Eve" "$tmp/out") notices"

# A graphical session is checked by the autostart entry, not by the line; an ssh login
# that forwards a display is not graphical.
notes
for session in "XDG_SESSION_TYPE=x11" "XDG_SESSION_TYPE=wayland" "DISPLAY=:0" "WAYLAND_DISPLAY=wayland-0"; do
  as_user "$session" TICKWELL_TODAY=$TODAY bash -l </dev/null >"$tmp/out" 2>&1
  [ -s "$tmp/out" ] && fail "$session: the line ran: $(head -3 "$tmp/out")"
done
as_user DISPLAY=localhost:10.0 SSH_CONNECTION="10.0.0.1 5 10.0.0.2 22" TICKWELL_TODAY=$TODAY bash -l </dev/null >"$tmp/out"
shows_notice "ssh with a display" "$tmp/out"

# ---- a second installation, another shell, then off -------------------------------------
install_as /bin/bash >/dev/null
[ "$(grep -c "$MARK" "$home/.profile")" = 1 ] || fail "second installation: $(grep -c "$MARK" "$home/.profile") lines"
if command -v zsh >/dev/null; then
  install_as "$(command -v zsh)" >"$tmp/out" || fail "zsh installation"
  grep -q "$home/.zprofile" "$tmp/out" || fail "zsh: the line is not in .zprofile"
  grep -q "$MARK" "$home/.profile" && fail "zsh: the line stays in .profile too"
  notes
  as_user TICKWELL_TODAY=$TODAY zsh -l </dev/null >"$tmp/out" 2>&1
  shows_notice "zsh login" "$tmp/out"
fi
as_user "$CMD" --login status >"$tmp/out"
grep -q "^The login check is on: " "$tmp/out" || fail "status: $(cat "$tmp/out")"
as_user "$CMD" --login off >"$tmp/out"
rc=$?
[ $rc = 0 ] || fail "off: exit $rc"
[ "$(cat "$home/.profile")" = "export MINE=1" ] || fail "off: the profile holds: $(cat "$home/.profile")"
[ -e "$home/.zprofile" ] && [ -s "$home/.zprofile" ] && fail "off: .zprofile keeps: $(cat "$home/.zprofile")"
[ -e "$home/.config/autostart/tickwell.desktop" ] && fail "off: the autostart entry stays"
# Read whole: grep -q leaving at the first line would cut off the second one (SIGPIPE), and
# pipefail would then count the pipe as failed.
as_user "$CMD" --login status >"$tmp/out"
grep -q "^The login check is off" "$tmp/out" || fail "status after off"
notes
as_user TICKWELL_TODAY=$TODAY bash -l </dev/null >"$tmp/out" 2>&1
[ -s "$tmp/out" ] && fail "after off the login still checks"
as_user "$CMD" --login sideways >/dev/null && fail "an unknown word is taken"

# ---- the graphical login: a private bus and a notification service of our own ----------
as_user TICKWELL_DRIVE_C="$tmp/C" "$CMD" --login on >"$tmp/out" || fail "on: $(cat "$tmp/out")"
notes
cat >"$tmp/desktop.sh" <<SCRIPT
/usr/bin/python3 '$SRC/tests/e2e/support/notify_service.py' '$tmp/notified' &
echo \$! >'$tmp/service.pid'
for _ in \$(seq 1 100); do [ -e '$tmp/notified.ready' ] && break; sleep 0.1; done
# The desktop runs the entry's Exec line, split by the entry format's own rules.
/usr/bin/python3 - '$home/.config/autostart/tickwell.desktop' >'$tmp/argv' <<'PY'
import sys
from gi.repository import GLib
kf = GLib.KeyFile()
kf.load_from_file(sys.argv[1], GLib.KeyFileFlags.NONE)
ok, argv = GLib.shell_parse_argv(kf.get_string("Desktop Entry", "Exec").replace("%%", "%"))
print("\0".join(argv), end="")
PY
xargs -0 -a '$tmp/argv' env TICKWELL_TODAY=$TODAY </dev/null >'$tmp/gui.out' 2>'$tmp/gui.err'
echo \$? >'$tmp/gui.rc'
kill \$(cat '$tmp/service.pid')
SCRIPT
if command -v dbus-run-session >/dev/null && /usr/bin/python3 -c 'import gi' 2>/dev/null; then
  as_user dbus-run-session -- bash "$tmp/desktop.sh" 2>"$tmp/bus.err"
  [ "$(cat "$tmp/gui.rc" 2>/dev/null)" = 0 ] || fail "autostart run: exit $(cat "$tmp/gui.rc" 2>/dev/null); $(cat "$tmp/bus.err" "$tmp/gui.err" 2>/dev/null)"
  printf 'Tickwell\tChristmas Eve \xe2\x86\x90]0;pwned\xe2\x80\xa2\xe2\x86\x90[2J\tFri 1993-12-24, tomorrow (yearly)\n' >"$tmp/want"
  cmp -s "$tmp/notified" "$tmp/want" || fail "notified: $(cat -A "$tmp/notified" 2>/dev/null)"
  [ "$(cat "$tmp/gui.out")" = "Checking for reminder notices ..." ] || fail "the notice also went to standard output: $(cat "$tmp/gui.out")"
  "$REMDAT" print "$tmp/C/TAVO/TAVOK.DAT" | grep -q "Long gone" && fail "desktop: the expired note stays"
else
  fail "dbus-run-session or python3-gi missing"
fi

# ---- started outside the distribution folder: nothing written ---------------------------
snapshot() { (cd "$tmp" && find C home -printf '%p %s %m\n' | sort; md5sum C/* home/.profile 2>/dev/null); }
snapshot >"$tmp/before"
(cd "$tmp/elsewhere" && as_user SHELL=/bin/bash TICKWELL_DRIVE_C="$tmp/C" "$DIST/TAVSETUP.EXE" </dev/null >"$tmp/out")
rc=$?
[ $rc = 99 ] || fail "outside the distribution folder: exit $rc"
grep -q "^Installation failed: TAVOK.EXE and TAVOK.DAT are not in the current folder" "$tmp/out" || fail "outside: $(cat "$tmp/out")"
snapshot >"$tmp/after"
cmp -s "$tmp/before" "$tmp/after" || { fail "outside: files changed"; diff "$tmp/before" "$tmp/after"; }

# ---- a mistyped date is refused before anything is read or written ----------------------
notes
cp "$tmp/C/TAVO/TAVOK.DAT" "$tmp/dat.before"
for bad in 1993-6-1 2027-13-01 tomorrow; do
  as_user TICKWELL_DRIVE_C="$tmp/C" TICKWELL_TODAY=$bad "$DIST/TAVOK.EXE" CK 'C:\TAVO\' </dev/null >"$tmp/out" 2>"$tmp/err"
  rc=$?
  [ $rc = 99 ] || fail "TICKWELL_TODAY=$bad: exit $rc"
  [ -s "$tmp/out" ] && fail "TICKWELL_TODAY=$bad: output $(cat "$tmp/out")"
  [ "$(wc -l <"$tmp/err")" = 1 ] && grep -q "^TICKWELL_TODAY=$bad is not a date of the form YYYY-MM-DD" "$tmp/err" ||
    fail "TICKWELL_TODAY=$bad: said $(cat "$tmp/err")"
  cmp -s "$tmp/C/TAVO/TAVOK.DAT" "$tmp/dat.before" || fail "TICKWELL_TODAY=$bad: the notes changed"
done

if [ $fails -ne 0 ]; then echo "$fails failure(s)"; exit 1; fi
echo "login check: all good"
