#!/usr/bin/env bash
# Every notice seen. In a real terminal (tmux): a key pressed as a notice appears answers
# nothing, one pressed once it has been in sight answers it, and a key held down answers at
# most one notice every half second. Then the day counts as checked only once its notices
# were seen: a login whose terminal is closed at the first notice leaves the day to the
# daily timer, which sends them to a notification service on a private session bus; a
# timer run with no notification service says so in one line and leaves the day to the
# next run, which sends them.
set -uo pipefail
source "$(dirname "$0")/support/pane.bash" "$@"
DIST=$BUILD/dist
REMDAT=$BUILD/remdat
mkdir -p "$tmp/C/TAVO" "$tmp/C/SEVEN"
cp "$DIST/TAVOK.EXE" "$tmp/C/TAVO/"
printf '@echo off\r\nC:\\TAVO\\TAVOK CK C:\\TAVO\\\r\n' >"$tmp/C/AUTOEXEC.BAT"
for n in 1 2 3 4 5 6 7; do printf 'Y 12/31/93 9 Note %s\n' "$n"; done >"$tmp/seven.txt"
"$REMDAT" write "$tmp/seven.txt" "$tmp/C/SEVEN/TAVOK.DAT" >/dev/null || fatal "remdat"
now_ms() { echo $(($(date +%s%N) / 1000000)); }

start_pane "cd '$tmp' && env -i PATH=/usr/bin:/bin HOME='$HOME' TERM=xterm-256color LANG=C.UTF-8 \
  TICKWELL_DRIVE_C='$tmp/C' HISTFILE=/dev/null PS1='$ ' bash --norc --noprofile"
check_seven() {  # starts a check of the seven notes, back once the first notice shows
  "$REMDAT" write "$tmp/seven.txt" "$tmp/C/SEVEN/TAVOK.DAT" >/dev/null
  send clear Enter # the rows a check cut short leaves
  wait_until '! screen | grep -qF "Note 1"'
  send "TICKWELL_TODAY=1993-12-30 '$DIST/TAVOK.EXE' CK 'C:\\SEVEN\\'; echo check-ended" Enter
  local i
  for i in $(seq 1 2000); do screen | grep -qF "Note 1" && return 0; sleep 0.01; done
  fatal "the first notice never showed"
}
shows() { screen | grep -qF "║ Note $1 "; }  # the notice of note $1 is the one on the screen
end_check() {
  kill "$(program_pid TAVOK.EXE)"
  wait_for check-ended
}

# ---- a key at once answers nothing; one once the notice has been in sight answers it ---
# The key must reach the check well within half a second of the notice's drawing: a try in
# which the machine was too slow for that tells nothing, and is made again.
judged=
for try in 1 2 3 4 5; do
  check_seven
  t0=$(now_ms)
  send x
  taken_in
  took=$(($(now_ms) - t0))
  if [ "$took" -ge 250 ]; then
    end_check
    continue
  fi
  judged=yes
  wait_idle "$(program_pid TAVOK.EXE)"
  shows 1 || fail "a key sent as the notice appeared answered it"
  notice_key y
  wait_until 'shows 2 || shows 3'
  wait_idle "$(program_pid TAVOK.EXE)"
  shows 2 || fail "the key sent once the notice had been in sight did not answer it alone"
  end_check
  break
done
[ -n "$judged" ] || echo "check_seen: the machine was too slow to judge a key at once"

# ---- a key held down: thirty keys, one every 33 ms, from the first notice on ----------
# At most one notice every half second: the burst lasts a second, so at least five of the
# seven notices are left. A burst that the machine stretched past 1.4 s is made again.
judged=
for try in 1 2 3 4 5; do
  check_seven
  t0=$(now_ms)
  for i in $(seq 1 30); do
    send k
    left=$((t0 + i * 33 - $(now_ms)))
    [ "$left" -gt 0 ] && sleep "0.$(printf '%03d' "$left")"
  done
  took=$(($(now_ms) - t0))
  taken_in
  wait_idle "$(program_pid TAVOK.EXE)"
  if [ "$took" -ge 1400 ]; then
    end_check
    continue
  fi
  judged=yes
  at=0
  for n in 1 2 3 4 5 6 7; do shows "$n" && at=$n; done
  [ "$at" -ge 2 ] && [ "$at" -le 3 ] ||
    fail "after 30 keys in $took ms the check shows note $at of 7: $(screen)"
  end_check
  break
done
[ -n "$judged" ] || echo "check_seen: the machine was too slow to judge a burst of keys"

# ---- a login whose terminal closes at the first notice leaves the day unchecked -------
printf 'Y 12/24/93 3 Christmas Eve\nY 12/25/93 3 Christmas Day\n' >"$tmp/notes.txt"
"$REMDAT" write "$tmp/notes.txt" "$tmp/C/TAVO/TAVOK.DAT" >/dev/null || fatal "remdat"
send "clear; TICKWELL_TODAY=1993-12-23 '$DIST/tickwell-cmd' --boot 'C:\\AUTOEXEC.BAT'" Enter
wait_for "Christmas Eve"
pid=$(program_pid TAVOK.EXE)
tmux -L "$sock" kill-server
wait_until "! kill -0 $pid 2>/dev/null"
[ -e "$tmp/C/TICKWELL.DAY" ] && fail "a login closed at its first notice counts as checked"

# ---- the daily timer's runs, on a private bus of their own ----------------------------
# The bus starts no service of its own accord: the only notification service is the one
# the script starts.
cat >"$tmp/bus.conf" <<'CONF'
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
cat >"$tmp/desktop.sh" <<SCRIPT
step() {  # name, day: a timer run as its service runs it
  env -i PATH=/usr/bin:/bin HOME='$HOME' TICKWELL_DRIVE_C='$tmp/C' TICKWELL_TODAY=\$2 \
    DBUS_SESSION_BUS_ADDRESS="\$DBUS_SESSION_BUS_ADDRESS" \
    '$DIST/tickwell-cmd' --daily 'C:\\AUTOEXEC.BAT' </dev/null >"$tmp/\$1.out" 2>"$tmp/\$1.err"
  echo \$? >"$tmp/\$1.rc"
  cat '$tmp/notified' 2>/dev/null | wc -l >"$tmp/\$1.count"
  cat '$tmp/C/TICKWELL.DAY' >"$tmp/\$1.day" 2>/dev/null
}
step nobody 1993-12-22   # no notification service
/usr/bin/python3 '$SRC/tests/e2e/support/notify_service.py' '$tmp/notified' &
echo \$! >'$tmp/service.pid'
for _ in \$(seq 1 100); do [ -e '$tmp/notified.ready' ] && break; sleep 0.1; done
step closed 1993-12-23   # the day whose login was closed at its first notice
step again 1993-12-22    # the day that no service took
step twice 1993-12-22    # once only
kill \$(cat '$tmp/service.pid')
SCRIPT
if command -v dbus-run-session >/dev/null && /usr/bin/python3 -c 'import gi' 2>/dev/null; then
  dbus-run-session --config-file="$tmp/bus.conf" -- bash "$tmp/desktop.sh" 2>"$tmp/bus.err"
  for s in nobody closed again twice; do
    [ "$(cat "$tmp/$s.rc" 2>/dev/null)" = 0 ] ||
      fail "$s: exit $(cat "$tmp/$s.rc" 2>/dev/null); $(cat "$tmp/bus.err" "$tmp/$s.err" 2>/dev/null)"
  done
  counts="$(for s in nobody closed again twice; do cat "$tmp/$s.count"; done | tr '\n' ' ')"
  [ "$counts" = "0 2 4 4 " ] || fail "notices sent after each timer run: $counts"
  days="$(for s in nobody closed again twice; do if [ -s "$tmp/$s.day" ]; then cat "$tmp/$s.day"; else echo -; fi; done | tr '\n' ' ')"
  [ "$days" = "- 1993-12-23 1993-12-22 1993-12-22 " ] || fail "the day noted after each run: $days"
  grep -c "You wished to be reminded about" "$tmp/nobody.out" | grep -qx 2 ||
    fail "no service: the rows are not in the log: $(cat "$tmp/nobody.out")"
  [ "$(wc -l <"$tmp/nobody.err")" = 1 ] &&
    grep -q "^tickwell-cmd: the due notices could not be shown: there is no terminal, and no notification service took them" "$tmp/nobody.err" ||
    fail "no service: the log says: $(cat "$tmp/nobody.err")"
  for s in closed again twice; do [ -s "$tmp/$s.err" ] && fail "$s said: $(cat "$tmp/$s.err")"; done
  grep -q "Christmas Eve" "$tmp/notified" && grep -q "Christmas Day" "$tmp/notified" ||
    fail "notified: $(cat "$tmp/notified")"
else
  fail "dbus-run-session or python3-gi missing"
fi

finish
