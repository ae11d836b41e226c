#!/usr/bin/env bash
# The check at every login, as a new user meets it, in a clean environment with a home of
# the test's own: the installation adds one line to the login script of each shell (kept
# once, however often it runs); logins that no person watches (bash -lc, a script on
# standard input, a pipe) print nothing and keep their input; an interactive login in a
# real terminal (tmux) checks once, in bash and zsh (and fish when it is there), says in
# one line when its installation has gone or a piece of it is damaged, stops a boot file
# that loops and takes no key typed ahead for a PAUSE; "off" takes out exactly what was
# added; the autostart entry and the daily timer's service send the notices to a
# notification service on a private session bus, the timer once a day; an installer
# started elsewhere writes nothing.
set -uo pipefail
source "$(dirname "$0")/support/pane.bash" "$@"
DIST=$BUILD/dist
REMDAT=$BUILD/remdat
CMD=$DIST/tickwell-cmd
home=$tmp/home
mkdir -p "$home" "$tmp/C" "$tmp/elsewhere"
MARK=tickwell-login-check
TODAY=1993-12-23
have_fish=$(command -v fish >/dev/null && echo yes)

# The user's programs see only what a login gives them.
as_user() { env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 XDG_DATA_HOME="$tmp/fish-data" "$@"; }
install_as() {  # login shell
  (cd "$DIST" && as_user SHELL="$1" TICKWELL_DRIVE_C="$tmp/C" ./TAVSETUP.EXE </dev/null)
}
notes() {
  printf 'raw Y 12/24/93 3 Christmas Eve \\x1b]0;pwned\\x07\\x1b[2J\nN 01/01/90 0 Long gone\nY 07/04/93 3 Not yet\n' >"$tmp/notes.txt"
  "$REMDAT" write "$tmp/notes.txt" "$tmp/C/TAVO/TAVOK.DAT" >/dev/null || fail "remdat"
  rm -f "$tmp/C/TICKWELL.DAY"
}
# Outputs are read from files, never through "| grep -q": under pipefail, a grep that has
# matched and gone before the writer's last write fails the pipe whenever the machine is
# busy.
marked() {  # whether the check ran: it marks the expired note
  "$REMDAT" print "$tmp/C/TAVO/TAVOK.DAT" >"$tmp/print"
  ! grep -q "Long gone" "$tmp/print"
}
exactly() {  # label, file, wanted text
  [ "$(cat "$2")" = "$3" ] || fail "$1: printed $(cat -A "$2" | head -5)"
}

# ---- the installation over a profile and a boot file of the user's own ----------------
# Each login shell's prompt is "login$ ", so that the test types only once it is there: a
# key typed ahead while the check runs is dropped by the check, as it should be.
printf "export MINE=1\nPS1='login\$ '\n" >"$home/.profile"
printf "PS1='login\$ '\n" >"$home/.zshrc"
# A fish user's own files, made at fish's first start; its data (history, completions it
# makes in the background) goes to a folder of its own.
[ -n "$have_fish" ] && mkdir -p "$home/.config/fish/completions" "$home/.config/fish/functions" &&
  printf "function fish_prompt; echo -n 'login\$ '; end\n" >"$home/.config/fish/config.fish"
printf 'PATH C:\\DOS\r\n\x1a after the end\r\n' >"$tmp/C/AUTOEXEC.BAT"
(cd "$tmp" && find home -printf '%p %s %m\n' | sort; md5sum home/.profile home/.zshrc) >"$tmp/home.before"
install_as /bin/bash >"$tmp/out"
rc=$?
[ $rc = 0 ] || { fail "installation: exit $rc"; cat "$tmp/out"; }
last=$(tail -n 1 "$tmp/out")
scripts="$home/.profile and $home/.zprofile"
[ -n "$have_fish" ] && scripts="$home/.profile, $home/.zprofile and $home/.config/fish/conf.d/tickwell.fish"
[ "$last" = "The check runs from $scripts at every login; to take it out: tickwell login off (or tickwell-cmd --login off)." ] ||
  fail "the last line says: $last"
printf 'echo off\r\nC:\\TAVO\\TAVOK CK C:\\TAVO\\\r\necho on\r\nPATH C:\\DOS\r\n\x1a after the end\r\n' >"$tmp/want"
cmp -s "$tmp/C/AUTOEXEC.BAT" "$tmp/want" || fail "boot file: $(od -c "$tmp/C/AUTOEXEC.BAT")"
[ "$(cat "$home/.profile.tickwell-bak")" = "export MINE=1
PS1='login\$ '" ] || fail "no backup of the former profile: $(cat "$home/.profile.tickwell-bak")"
[ -f "$home/.config/autostart/tickwell.desktop" ] || fail "no autostart entry"
install_as /bin/bash >/dev/null
for f in .profile .zprofile; do
  [ "$(grep -c "$MARK" "$home/$f")" = 1 ] || fail "second installation: $(grep -c "$MARK" "$home/$f") lines in $f"
done

# ---- logins that no person watches: exactly their own output, their input kept ---------
notes
for sh in bash zsh ${have_fish:+fish}; do
  as_user TICKWELL_TODAY=$TODAY "$sh" -l -c 'echo 42' </dev/null >"$tmp/out" 2>&1
  exactly "$sh -lc" "$tmp/out" 42
  got=$(as_user TICKWELL_TODAY=$TODAY "$sh" -l -c 'echo 42' 2>&1)
  [ "$got" = 42 ] || fail "\$($sh -lc ...) captured: $got"
  as_user TICKWELL_TODAY=$TODAY "$sh" -l </dev/null >"$tmp/out" 2>&1
  exactly "$sh -l </dev/null" "$tmp/out" ""
  printf 'echo one\necho two\n' | as_user TICKWELL_TODAY=$TODAY "$sh" -l >"$tmp/out" 2>&1
  exactly "a script piped into $sh -l" "$tmp/out" $'one\ntwo'
  as_user SSH_CONNECTION="10.0.0.1 5 10.0.0.2 22" TICKWELL_TODAY=$TODAY "$sh" -l -c 'echo 42' </dev/null >"$tmp/out" 2>&1
  exactly "a tool's login over ssh ($sh)" "$tmp/out" 42
done
as_user bash -l -c 'echo "MINE=$MINE"' </dev/null >"$tmp/out" 2>&1
exactly "the user's profile" "$tmp/out" "MINE=1"
marked && fail "a login that nobody watched checked the notes"
[ -e "$tmp/C/TICKWELL.DAY" ] && fail "a login that nobody watched counts as checked"

# ---- interactive logins in a real terminal -----------------------------------------------
start_pane "env -i PATH=/usr/bin:/bin HOME='$home' TERM=xterm-256color LC_ALL=C.UTF-8 \
  TICKWELL_TODAY=$TODAY HISTFILE=/dev/null PS1='$ ' bash --norc --noprofile"
# A command typed into the pane once it has been cleared, so that no text of the one
# before (its "rc=" or prompt) is taken for this one's: the clear says a number of its
# own, counted by the shell, and so does the command when it ends.
runs=1000
go() {
  runs=$((runs + 1))
  send "clear; echo go-\$(($runs))" Enter
  wait_for "go-$runs"
  send "$1; echo rc-\$(($runs))=\$?" Enter
}
went() { wait_for "rc-$runs=${1:-}"; }  # the command has ended (with status $1)
# A login in the pane: the notice, one key, then the shell.
login_checks() {  # label, command
  notes
  go "$2"
  wait_for "Christmas Eve" || return 1
  notice_key Space
  wait_for 'login$' || return 1
  send "printf 'in-%s\\n' 42" Enter
  wait_for "in-42" || return 1
  send exit Enter
  went || return 1
  marked || fail "$1: the expired note was not marked"
  [ "$(cat "$tmp/C/TICKWELL.DAY" 2>/dev/null)" = $TODAY ] || fail "$1: the day was not noted"
}
login_quiet() {  # label, command: a login that must not check
  notes
  go "$2"
  wait_for 'login$' || return 1
  send "printf 'in-%s\\n' 42" Enter
  wait_for "in-42" || return 1
  send exit Enter
  went || return 1
  screen >"$tmp/screen"
  grep -q "Checking for reminder" "$tmp/screen" && fail "$1 checked: $(cat "$tmp/screen")"
  marked && fail "$1 marked the notes"
}
for sh in bash zsh ${have_fish:+fish}; do login_checks "$sh -l" "XDG_DATA_HOME='$tmp/fish-data' $sh -l"; done
# A login shell inside a checked login (a tmux window, bash -l typed by hand) checks no more.
notes
go "bash -l"
wait_for "Christmas Eve" && notice_key Space
wait_for 'login$'
send "bash -l" Enter
send "printf 'nested-%s\\n' 42" Enter
wait_for "nested-42"
screen >"$tmp/screen"
[ "$(grep -c "Christmas Eve" "$tmp/screen")" = 0 ] || fail "a nested login checked again"
send exit Enter
send exit Enter
went
# A graphical session is checked by the autostart entry, not by the line; an ssh login
# that forwards a display is not graphical. A pipe into a login on the terminal is a script.
login_quiet "an x11 session" "XDG_SESSION_TYPE=x11 bash -l"
login_quiet "a session with a display" "DISPLAY=:0 bash -l"
login_checks "ssh with a display" "DISPLAY=localhost:10.0 SSH_CONNECTION='10.0.0.1 5 10.0.0.2 22' bash -l"
notes
go "printf 'echo piped-\$((6*7))\\n' | bash -l"
went 0
screen >"$tmp/screen"
grep -q "piped-42" "$tmp/screen" || fail "the piped login lost its input: $(cat "$tmp/screen")"
grep -q "Checking for reminder" "$tmp/screen" && fail "the piped login checked"

# The installation the line points at is gone: one line on standard error, with the fix.
# (Interactive though its standard error is a file; without line editing, bash writes
# nothing of its own there but its "logout".)
gone_says() {  # label, wanted line
  rm -f "$tmp/err"
  go "bash --noediting -il 2>'$tmp/err'"
  wait_until "grep -q 'login\\$' '$tmp/err' 2>/dev/null"
  send exit Enter
  went || return 1
  sed 's/^login\$ //' "$tmp/err" | grep -v '^logout$' >"$tmp/said"
  exactly "$1" "$tmp/said" "$2"
}
mkdir -p "$tmp/bin"
cp "$CMD" "$tmp/bin/tickwell-cmd"
as_user TICKWELL_DRIVE_C="$tmp/C" "$tmp/bin/tickwell-cmd" --login on >/dev/null
rm "$tmp/bin/tickwell-cmd"
gone_says "the program gone" "tickwell: the login check cannot run: $tmp/bin/tickwell-cmd is gone; take it out with: sed -i --follow-symlinks '/tickwell[-]login[-]check/d' '$home/.profile'"
as_user TICKWELL_DRIVE_C="$tmp/C" "$CMD" --login on >/dev/null
mv "$tmp/C" "$tmp/C.away"
gone_says "the drive gone" "tickwell: the login check cannot run: drive C: ($tmp/C) is gone; install again with: tickwell install, or take the check out with: '$CMD' --login off"
mv "$tmp/C.away" "$tmp/C"

# A piece of the installation damaged: one line on standard error naming it and its mend,
# no box on the terminal, and the shell starts.
cp -a "$tmp/C" "$tmp/C.whole"
whole() { rm -rf "$tmp/C" && cp -a "$tmp/C.whole" "$tmp/C"; }
C=$tmp/C
boot="C:\\AUTOEXEC.BAT ($C/AUTOEXEC.BAT)"
exe="C:\\TAVO\\TAVOK.EXE ($C/TAVO/TAVOK.EXE)"
damaged=(  # label | what is done in C: | what the line says after "cannot run: "
  "the program gone|rm TAVO/TAVOK.EXE|$exe is missing; run tickwell install to mend it"
  "the program's bytes random|{ printf '\\220'; head -c 65535 /dev/urandom; } >TAVO/TAVOK.EXE|$exe is not a program; run tickwell install to mend it"
  "the program folder gone|rm -r TAVO|the program folder C:\\TAVO ($C/TAVO) is missing; run tickwell install to mend it"
  "the boot file gone|rm AUTOEXEC.BAT|$boot is missing; run tickwell install to mend it"
  "the boot file a FIFO|rm AUTOEXEC.BAT && mkfifo AUTOEXEC.BAT|$boot is a FIFO, not a file; move it away and run tickwell install"
  "the boot file a folder|rm AUTOEXEC.BAT && mkdir AUTOEXEC.BAT|$boot is a folder, not a file; move it away and run tickwell install"
  "the boot file 3 GB|truncate -s 3G AUTOEXEC.BAT|$boot is 3,221,225,472 bytes, past the 1 MB a boot file may hold; shorten it, or move it away and run tickwell install"
  "the boot file random|head -c 65536 /dev/urandom >AUTOEXEC.BAT|$boot is not a text file; move it away and run tickwell install"
  "the notes gone|rm TAVO/TAVOK.DAT|C:\\TAVO\\TAVOK.DAT ($C/TAVO/TAVOK.DAT) is missing; run tickwell install to put the starting notes there, or add one with tickwell add DATE TEXT"
)
for row in "${damaged[@]}"; do
  IFS='|' read -r label damage said <<<"$row"
  whole
  (cd "$C" && eval "$damage") || fail "$label: the damage could not be done"
  gone_says "$label" "tickwell: the login check cannot run: $said"
  screen >"$tmp/screen"
  grep -q "Tickwell Warning\|Checking for reminder" "$tmp/screen" && fail "$label: on the screen: $(cat "$tmp/screen")"
done

# A boot file that loops is stopped at login, in one line, and the shell starts.
whole
printf '@echo off\r\n:A\r\nGOTO A\r\n' >"$C/AUTOEXEC.BAT"
gone_says "a looping boot file" ""
screen >"$tmp/screen"
[ "$(grep -c "^Batch job stopped: at login, it ran past 100,000 lines" "$tmp/screen")" = 1 ] ||
  fail "a looping boot file: on the screen: $(cat "$tmp/screen")"

# A PAUSE at login waits for a key pressed once it shows: a key typed ahead (while the boot
# file's program holds it back) is not taken, and the next key is the PAUSE's, not the shell's.
printf 'echo holding\nwhile [ ! -e "%s/go" ]; do sleep 0.05; done\n' "$tmp" >"$tmp/hold.sh"
printf '@echo off\r\n/bin/sh %s/hold.sh\r\npause\r\necho after-pause\r\n' "$tmp" >"$C/AUTOEXEC.BAT"
go "bash -l"
wait_for holding
send q
for _ in $(seq 1 200); do screen | grep -qx q && break; sleep 0.1; done
screen | grep -qx q || fail "the key typed ahead was not echoed"
touch "$tmp/go"
wait_for "Press any key to continue"
send z
wait_for after-pause
wait_for 'login$'
send "printf 'typed-%s\\n' 42" Enter
wait_for "typed-42" || fail "the key typed after PAUSE showed did not answer it"
send exit Enter
went
whole

# ---- status, then off -------------------------------------------------------------------
as_user "$CMD" --login status >"$tmp/out"
grep -q "^The login check is on: $scripts run C:.AUTOEXEC.BAT at every login on a terminal.$" "$tmp/out" ||
  fail "status: $(cat "$tmp/out")"
grep -q "^  zsh   $home/.zprofile: the line is in$" "$tmp/out" || fail "status names no zsh: $(cat "$tmp/out")"
grep -q "^Every day at 09:00: $home/.config/systemd/user/tickwell-check.timer is enabled; no systemd user instance answers now" "$tmp/out" ||
  fail "status of the timer: $(cat "$tmp/out")"
# tickwell login runs the same command in its own process: the same lines, the same status.
as_user "$BUILD/tickwell" login status >"$tmp/out.tw"
rc=$?
[ $rc = 0 ] && cmp -s "$tmp/out" "$tmp/out.tw" || fail "tickwell login status (exit $rc): $(cat "$tmp/out.tw")"
as_user "$CMD" --login off >"$tmp/out"
rc=$?
[ $rc = 0 ] || fail "off: exit $rc"
# Fish's own state is no business of ours.
(cd "$tmp" && find home -printf '%p %s %m\n' | grep -v '^home/\.config/fish/fish_variables ' | sort
 md5sum home/.profile home/.zshrc) >"$tmp/home.after"
cmp -s "$tmp/home.before" "$tmp/home.after" || { fail "off: the home is not as before"; diff "$tmp/home.before" "$tmp/home.after"; }
as_user "$CMD" --login status >"$tmp/out"
grep -q "^The login check is off" "$tmp/out" || fail "status after off: $(cat "$tmp/out")"
grep -q "^No daily check: " "$tmp/out" || fail "timer status after off: $(cat "$tmp/out")"
login_quiet "a login after off" "bash -l"
as_user "$CMD" --login sideways >/dev/null && fail "an unknown word is taken"

# ---- the desktop: the autostart entry and the daily timer on a private bus ---------------
as_user TICKWELL_DRIVE_C="$tmp/C" "$CMD" --login on >"$tmp/out" || fail "on: $(cat "$tmp/out")"
units=$home/.config/systemd/user
[ "$(readlink "$units/timers.target.wants/tickwell-check.timer")" = "$units/tickwell-check.timer" ] ||
  fail "the timer is not enabled: $(ls -l "$units/timers.target.wants" 2>&1)"
if command -v systemd-analyze >/dev/null; then
  mkdir -m 700 "$tmp/run"
  as_user systemd-analyze verify "$units/tickwell-check.timer" "$units/tickwell-check.service" >"$tmp/out" 2>&1 ||
    fail "the units do not verify: $(cat "$tmp/out")"
  as_user XDG_RUNTIME_DIR="$tmp/run" systemd-analyze --user verify "$units/tickwell-check.timer" "$units/tickwell-check.service" >"$tmp/out" 2>&1 ||
    fail "the units do not verify as user units: $(cat "$tmp/out")"
else
  fail "systemd-analyze missing"
fi
notes
# Each run as the desktop starts it: the entry's Exec line split by the entry format's own
# rules, the service's environment and command by systemd's quoting (C escapes in double
# quotes, which shlex shares for these). argv files hold NUL-separated words.
/usr/bin/python3 - "$home/.config/autostart/tickwell.desktop" "$units/tickwell-check.service" "$tmp" <<'PY' || fail "the entry or the unit cannot be read"
import shlex, sys
from gi.repository import GLib
kf = GLib.KeyFile()
kf.load_from_file(sys.argv[1], GLib.KeyFileFlags.NONE)
ok, argv = GLib.shell_parse_argv(kf.get_string("Desktop Entry", "Exec").replace("%%", "%"))
open(sys.argv[3] + "/entry.argv", "w").write("\0".join(argv))
env, cmd = [], []
for line in open(sys.argv[2]):
    key, _, value = line.rstrip("\n").partition("=")
    if key == "Environment":
        env += shlex.split(value)
    elif key == "ExecStart":
        cmd = shlex.split(value.replace("$$", "$").replace("%%", "%"))
open(sys.argv[3] + "/service.argv", "w").write("\0".join(["env"] + env + cmd))
PY
cat >"$tmp/desktop.sh" <<SCRIPT
/usr/bin/python3 '$SRC/tests/e2e/support/notify_service.py' '$tmp/notified' &
echo \$! >'$tmp/service.pid'
for _ in \$(seq 1 100); do [ -e '$tmp/notified.ready' ] && break; sleep 0.1; done
step() {  # name, argv file, day
  xargs -0 -a "\$2" env TICKWELL_TODAY=\$3 </dev/null >"$tmp/\$1.out" 2>"$tmp/\$1.err"
  echo \$? >"$tmp/\$1.rc"
  wc -l <'$tmp/notified' >"$tmp/\$1.count"
}
step login '$tmp/entry.argv' 1993-12-23     # a graphical login checks
step timer1 '$tmp/service.argv' 1993-12-23  # the timer that day: checked already
step timer2 '$tmp/service.argv' 1993-12-24  # the next day, never logged out: the timer checks
step timer3 '$tmp/service.argv' 1993-12-24  # and once only
step timer4 '$tmp/service.argv' 1993-12-21  # a day slept through: the catch-up at the next start
step login2 '$tmp/entry.argv' 1993-12-21    # the session's own entry, run with it: nothing again
kill \$(cat '$tmp/service.pid')
SCRIPT
if command -v dbus-run-session >/dev/null && /usr/bin/python3 -c 'import gi' 2>/dev/null; then
  as_user dbus-run-session -- bash "$tmp/desktop.sh" 2>"$tmp/bus.err"
  for s in login timer1 timer2 timer3 timer4 login2; do
    [ "$(cat "$tmp/$s.rc" 2>/dev/null)" = 0 ] || fail "$s: exit $(cat "$tmp/$s.rc" 2>/dev/null); $(cat "$tmp/bus.err" "$tmp/$s.err" 2>/dev/null)"
  done
  counts="$(for s in login timer1 timer2 timer3 timer4 login2; do cat "$tmp/$s.count"; done | tr '\n' ' ')"
  [ "$counts" = "1 1 2 2 3 3 " ] || fail "notices sent after the login and each timer run: $counts"
  printf 'Tickwell\tChristmas Eve \xe2\x86\x90]0;pwned\xe2\x80\xa2\xe2\x86\x90[2J\tFri 1993-12-24, tomorrow (yearly)\n' >"$tmp/want"
  head -n 1 "$tmp/notified" | cmp -s - "$tmp/want" || fail "notified: $(cat -A "$tmp/notified" 2>/dev/null)"
  exactly "the autostart run's own output" "$tmp/login.out" "Checking for reminder notices ..."
  exactly "a timer run on a checked day" "$tmp/timer1.out" ""
  marked || fail "desktop: the expired note stays"
else
  fail "dbus-run-session or python3-gi missing"
fi
as_user "$CMD" --login off >/dev/null || fail "off after the desktop"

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

finish
