#!/usr/bin/env bash
# tickwell sync against a real calendar server: Radicale on 127.0.0.1 with a storage folder
# of the test's own and no authentication, the real vdirsyncer, and curl as the phone.
# Notes and events go both ways with their identity kept; what both sides changed is kept
# twice; an expired note stays in the calendar; a sync with nothing new writes nothing; a
# server away and a sync cut short lose nothing.
set -uo pipefail
source "$(dirname "$0")/support/testlib.bash" "$@"
export LC_ALL=C.UTF-8 TZ=UTC
PY=/usr/bin/python3
for need in vdirsyncer radicale curl khal; do
  command -v "$need" >/dev/null || fatal "$need is missing (.ci/deps.sh installs it)"
done

mkdir -p "$tmp/C" "$tmp/store"
export TICKWELL_DRIVE_C=$tmp/C TICKWELL_TODAY=2026-12-20
tw() { "$BUILD/tickwell" "$@"; }
DAT=$tmp/C/TAVO/TAVOK.DAT
VDIR=$XDG_DATA_HOME/tickwell/calendar

port=$("$PY" -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
url=http://127.0.0.1:$port/u/notes/
rad_pid=
start_server() {
  "$PY" -m radicale --server-hosts "127.0.0.1:$port" --storage-filesystem-folder "$tmp/store" \
    --auth-type none --rights-type authenticated >>"$tmp/radicale.log" 2>&1 &
  rad_pid=$!
  for _ in $(seq 100); do
    curl -s -o /dev/null "http://127.0.0.1:$port/" && return 0
    sleep 0.1
  done
  fatal "radicale did not start: $(tail -3 "$tmp/radicale.log")"
}
stop_server() { [ -n "$rad_pid" ] && kill "$rad_pid" && wait "$rad_pid" 2>/dev/null; rad_pid=; }
at_exit 'stop_server'
start_server
curl -sf -X MKCOL "http://127.0.0.1:$port/u/" >/dev/null || fatal "MKCOL"
curl -sf -X MKCALENDAR "$url" >/dev/null || fatal "MKCALENDAR"

# The server's items as "HREF ETAG UID SUMMARY" lines, sorted.
server_items() {
  curl -sf -X REPORT -H 'Depth: 1' -H 'Content-Type: application/xml' \
    --data '<c:calendar-query xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:caldav"><d:prop><d:getetag/><c:calendar-data/></d:prop><c:filter><c:comp-filter name="VCALENDAR"/></c:filter></c:calendar-query>' \
    "$url" | "$PY" -c '
import re, sys, xml.etree.ElementTree as ET
ns = {"d": "DAV:", "c": "urn:ietf:params:xml:ns:caldav"}
for r in ET.parse(sys.stdin).getroot().findall("d:response", ns):
    href = r.findtext("d:href", "", ns)
    if not href.endswith(".ics"): continue
    data = re.sub(r"\r?\n[ \t]", "", r.findtext(".//c:calendar-data", "", ns))
    uid = re.search(r"^UID:(.*?)\r?$", data, re.M).group(1)
    summ = re.search(r"^SUMMARY:(.*?)\r?$", data, re.M).group(1)
    summ = re.sub(r"\\(.)", lambda m: "\n" if m.group(1) in "nN" else m.group(1), summ)
    print(href, r.findtext(".//d:getetag", "", ns), uid, summ)
' | sort
}
server_line() { server_items | grep -E " $1\$"; }
# The phone: an event put new, changed with If-Match, deleted with If-Match.
phone_event() {  # UID DATE SUMMARY
  set -- "$1" "$2" "${3//,/\\,}"
  printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\nBEGIN:VEVENT\r\nUID:%s\r\nDTSTAMP:20261220T080000Z\r\nDTSTART;VALUE=DATE:%s\r\nSUMMARY:%s\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' "$@"
}
phone_put() {  # HREF ETAG-or-new UID DATE SUMMARY
  local match=(-H "If-Match: $2"); [ "$2" = new ] && match=(-H 'If-None-Match: *')
  phone_event "$3" "$4" "$5" | curl -sf -X PUT "${match[@]}" -H 'Content-Type: text/calendar' \
    --data-binary @- "http://127.0.0.1:$port$1" >/dev/null || fail "phone PUT $1"
}
phone_delete() {
  curl -sf -X DELETE -H "If-Match: $2" "http://127.0.0.1:$port$1" >/dev/null || fail "phone DELETE $1"
}
notes() { tw export 2>/dev/null; }
# What a sync may not change: the notes' bytes, the vdir's files with their times and
# inodes, the server's ETags.
snapshot() {
  { md5sum "$DAT"; stat -c '%n %y %i' "$VDIR"/*.ics; server_items; } 2>&1
}

out=$(printf 'cY' | tw install 2>&1) || fatal "install: $out"

# ------------------------------------------------------------- vdirsyncer missing ---
out=$(PATH=/nowhere "$BUILD/tickwell" sync setup "$url" 2>&1)
[ $? -eq 1 ] && grep -q 'apt install vdirsyncer' <<<"$out" || fail "setup without vdirsyncer: $out"
[ -e "$XDG_CONFIG_HOME/tickwell/vdirsyncer.conf" ] && fail "setup without vdirsyncer wrote its config"

# ---------------------------------------------------------- a first sync of 200 ---
for i in $(seq 200); do
  printf 'N %02d/%02d/27 3 Note number %d.\n' $((i % 12 + 1)) $((i % 28 + 1)) "$i"
done >"$tmp/notes.txt"
echo 'Y 03/15/85 14 Anna birthday' >>"$tmp/notes.txt"
out=$(tw import --replace "$tmp/notes.txt" 2>&1) || fatal "import: $out"
listed=$(tw upcoming 2>&1; tw search 'Note number' 2>&1)
out=$(tw sync setup "$url" 2>&1) || fail "setup: $out"
grep -q 'Sent 201 notes, received 0, changed 0, removed 0' <<<"$out" || fail "setup said: $out"
[ "$(server_items | wc -l)" -eq 201 ] || fail "the server holds $(server_items | wc -l) events, not 201"
[ "$(ls "$VDIR" | wc -l)" -eq 201 ] || fail "the vdir holds $(ls "$VDIR" | wc -l) files"
conf=$XDG_CONFIG_HOME/tickwell/vdirsyncer.conf
grep -qx "url = \"$url\"" "$conf" && grep -qx 'collections = null' "$conf" ||
  fail "the config is not one pair with the calendar: $(cat "$conf")"
[ -d "$XDG_STATE_HOME/tickwell/vdirsyncer" ] || fail "vdirsyncer's status is not under XDG_STATE_HOME"
# On the clock: the hourly timer enabled, the daily check's service syncing first.
units=$XDG_CONFIG_HOME/systemd/user
[ "$(readlink "$units/timers.target.wants/tickwell-sync.timer")" = "$units/tickwell-sync.timer" ] ||
  fail "the sync timer is not enabled"
grep -q '^ExecStartPre=-".*/tickwell-calendar" sync$' "$units/tickwell-check.service.d/tickwell-sync.conf" ||
  fail "the daily check does not sync first"
mkdir -m 700 "$tmp/run"
out=$(XDG_RUNTIME_DIR=$tmp/run systemd-analyze --user verify "$units/tickwell-sync.timer" \
  "$units/tickwell-sync.service" 2>&1) || fail "the sync units do not verify: $out"
# The notes show as they were: the IDs the sync gave are nowhere on a listing.
[ "$listed" = "$(tw upcoming 2>&1; tw search 'Note number' 2>&1)" ] || fail "the listings changed"
out=$(tw export) && grep -q 'Note number 200\.' <<<"$out" || fail "export after sync: $out"

# khal reads the same vdir.
cat >"$tmp/khal.conf" <<KHAL
[calendars]
[[tickwell]]
path = $VDIR
[locale]
timeformat = %H:%M
dateformat = %Y-%m-%d
longdateformat = %Y-%m-%d
datetimeformat = %Y-%m-%d %H:%M
longdatetimeformat = %Y-%m-%d %H:%M
KHAL
out=$(khal -c "$tmp/khal.conf" list 2027-03-15 1d 2>&1)
grep -q 'Anna birthday' <<<"$out" || fail "khal list does not show the notes: $out"

# ---------------------------------------------------- nothing new writes nothing ---
before=$(snapshot)
sleep 0.01  # a rewritten file would show another time to the nanosecond
out=$(tw sync 2>&1) || fail "second sync: $out"
[ "$out" = "Sent 0 notes, received 0, changed 0, removed 0" ] || fail "second sync said: $out"
[ "$before" = "$(snapshot)" ] || fail "a sync with nothing new changed something: $(diff <(echo "$before") <(snapshot) | head)"
[ -e "$tmp/C/TAVO/TAVOK.BAK" ] || fail "TAVOK.BAK is not kept"

# An editor open (its lock held on the notes' folder): the sync refuses and writes nothing.
before=$(md5sum "$DAT")
out=$(flock "$tmp/C/TAVO" "$BUILD/tickwell" sync 2>&1)
rc=$?
[ $rc -eq 1 ] && grep -q 'open in the reminder editor' <<<"$out" || fail "sync beside an editor: $rc: $out"
[ "$before" = "$(md5sum "$DAT")" ] || fail "sync beside an editor changed the notes"

# ------------------------------------------------- the phone: add, edit, delete ---
edit=$(server_line 'Note number 7\.')
gone=$(server_line 'Note number 8\.')
phone_put /u/notes/phone-1.ics new phone-uid-1 20270210 'Call the plumber'
phone_put "$(cut -d' ' -f1 <<<"$edit")" "$(cut -d' ' -f2 <<<"$edit")" "$(cut -d' ' -f3 <<<"$edit")" \
  20270808 'Note number 7, moved'
phone_delete "$(cut -d' ' -f1 <<<"$gone")" "$(cut -d' ' -f2 <<<"$gone")"
out=$(tw sync 2>&1) || fail "sync after the phone: $out"
[ "$out" = "Sent 0 notes, received 1, changed 1, removed 1" ] || fail "sync after the phone said: $out"
got=$(notes)
grep -q 'N 02/10/27 .* Call the plumber$' <<<"$got" || fail "the phone's new note is not in TAVOK.DAT"
grep -q 'N 08/08/27 .* Note number 7, moved$' <<<"$got" || fail "the phone's edit is not in TAVOK.DAT"
grep -q 'Note number 8\.$' <<<"$got" && fail "the note deleted on the phone stayed"
[ "$(grep -c 'Note number 7[.,]' <<<"$got")" -eq 1 ] || fail "the edited note is there twice"
out=$(tw sync 2>&1)
[ "$out" = "Sent 0 notes, received 0, changed 0, removed 0" ] || fail "the phone's changes came back: $out"

# ------------------------------------------- here: add, change in place, remove ---
was=$(server_line 'Note number 9\.')
out=$(tw add 2027-04-01 'Renew the passport' 2>&1) || fail "add: $out"
out=$(tw change 'Note number 9.' --text 'Note number 9, changed' --to 2027-05-05 2>&1) || fail "change: $out"
out=$(tw remove 'Note number 10.' --yes 2>&1) || fail "remove: $out"
out=$(tw sync 2>&1) || fail "sync after the changes here: $out"
[ "$out" = "Sent 1 note, received 0, changed 1, removed 1" ] || fail "sync after the changes here said: $out"
now=$(server_line 'Note number 9, changed')
[ "$(cut -d' ' -f1,3 <<<"$now")" = "$(cut -d' ' -f1,3 <<<"$was")" ] ||
  fail "the changed note is another event: $was / $now"
grep -q 'Note number 9, changed' <<<"$now" || fail "the change did not reach the server: $now"
server_line 'Renew the passport' >/dev/null || fail "the new note did not reach the server"
server_line 'Note number 10\.' && fail "the removed note stayed on the server"

# The editor's addition copies the ID bytes of the note shown last (an import with the
# same id= makes the same bytes): the copy is a new note with an event of its own.
first=$(server_line 'Renew the passport' | cut -d' ' -f1,3)
notes | grep 'Renew the passport$' | sed 's/passport$/passport, a copy/' >"$tmp/copy.txt"
grep -q '^id=' "$tmp/copy.txt" || fail "the export does not keep the ID: $(cat "$tmp/copy.txt")"
tw import "$tmp/copy.txt" >/dev/null 2>&1 || fail "import of the copy"
out=$(tw sync 2>&1)
[ "$out" = "Sent 1 note, received 0, changed 0, removed 0" ] || fail "sync of the copy said: $out"
[ "$(server_line 'Renew the passport' | cut -d' ' -f1,3)" = "$first" ] || fail "the first lost its event"
server_line 'Renew the passport, a copy' >/dev/null || fail "the copy did not reach the server"

# ------------------------------------------------------------- both sides changed ---
it=$(server_line 'Note number 11\.')
phone_put "$(cut -d' ' -f1 <<<"$it")" "$(cut -d' ' -f2 <<<"$it")" "$(cut -d' ' -f3 <<<"$it")" \
  20271111 'Note number 11, the phone'
tw change 'Note number 11.' --text 'Note number 11, here' >/dev/null 2>&1 || fail "change 11"
out=$(tw sync 2>&1) || fail "sync of both sides: $out"
grep -q 'changed on both sides, kept both: ".*Note number 11, here"' <<<"$out" ||
  fail "the sync did not name the note changed on both sides: $out"
got=$(notes)
grep -q 'Note number 11, the phone$' <<<"$got" && grep -q 'Note number 11, here$' <<<"$got" ||
  fail "not both versions among the notes: $(grep 'number 11' <<<"$got")"
[ "$(server_items | grep -c 'Note number 11, ')" -eq 2 ] || fail "not both versions on the server"
[ "$(tw sync 2>&1)" = "Sent 0 notes, received 0, changed 0, removed 0" ] || fail "both sides did not settle"

# ------------------------------------------------------------------ an expired note ---
tw add 2026-12-22 'Past soon' >/dev/null 2>&1 || fail "add past soon"
tw sync >/dev/null 2>&1 || fail "sync of past soon"
# The check expires the one-time note two days later; the calendar keeps it.
TICKWELL_TODAY=2026-12-24 tw check </dev/null >/dev/null 2>&1
notes | grep -q 'Past soon' && fail "the check did not expire the note (the test's premise)"
out=$(TICKWELL_TODAY=2026-12-24 tw sync 2>&1) || fail "sync after the expiry: $out"
[ "$out" = "Sent 0 notes, received 0, changed 0, removed 0" ] || fail "sync after the expiry said: $out"
server_line 'Past soon' >/dev/null || fail "the expired note was taken off the calendar"
out=$(TICKWELL_TODAY=2026-12-24 tw sync 2>&1)
notes | grep -q 'Past soon' && fail "the past event came back as a note"

# -------------------------------------------------------------- the server away ---
stop_server
tw add 2027-06-01 'While away' >/dev/null 2>&1
before=$(md5sum "$DAT"; ls -l --time-style=full-iso "$VDIR")
out=$(tw sync 2>&1)
rc=$?
[ $rc -eq 1 ] || fail "sync with the server away: status $rc: $out"
[ "$(wc -l <<<"$out")" -eq 1 ] && grep -q 'Nothing changed' <<<"$out" ||
  fail "sync with the server away said: $out"
[ "$before" = "$(md5sum "$DAT"; ls -l --time-style=full-iso "$VDIR")" ] ||
  fail "sync with the server away changed something"
start_server

# ---------------------------------------------------------- a kill at each step ---
# Cut short once its files are written (merged), once the notes are too (written), and once
# the server has them (sent): the next sync completes the work, with nothing twice.
n=20
for step in merged written sent; do
  n=$((n + 1))
  phone_put "/u/notes/phone-$step.ics" new "phone-uid-$step" 20270301 "From the phone, $step"
  tw add 2027-03-02 "Added here, $step" >/dev/null 2>&1 || fail "add before $step"
  tw change "Note number $n." --text "Note number $n, $step" >/dev/null 2>&1 || fail "change $n"
  both=$(server_line "Note number $((n + 10))\\.")
  phone_put "$(cut -d' ' -f1 <<<"$both")" "$(cut -d' ' -f2 <<<"$both")" "$(cut -d' ' -f3 <<<"$both")" \
    20271010 "Note number $((n + 10)), the phone $step"
  tw change "Note number $((n + 10))." --text "Note number $((n + 10)), here $step" >/dev/null 2>&1 ||
    fail "change $((n + 10))"
  TICKWELL_SYNC_KILL_AT=$step tw sync >/dev/null 2>&1
  [ $? -eq 137 ] || fail "the kill at $step did not kill"
  out=$(tw sync 2>&1) || fail "sync after the kill at $step: $out"
  got=$(notes)
  events=$(server_items)
  for text in "From the phone, $step" "Added here, $step" "Note number $n, $step" \
    "Note number $((n + 10)), the phone $step" "Note number $((n + 10)), here $step"; do
    [ "$(grep -c "$text\$" <<<"$got")" -eq 1 ] || fail "after the kill at $step, \"$text\" is not one note"
    [ "$(grep -c "$text\$" <<<"$events")" -eq 1 ] || fail "after the kill at $step, \"$text\" is not one event"
  done
  grep -q "Note number $n\.\$" <<<"$events" && fail "after the kill at $step, the old event stayed"
  [ "$(tw sync 2>&1)" = "Sent 0 notes, received 0, changed 0, removed 0" ] ||
    fail "the kill at $step did not settle"
done
grep -q 'While away$' <<<"$events" || fail "the note added while the server was away did not go"

# ------------------------------------------------ what a note cannot hold is left ---
phone_event weekly-uid 20270104 'Weekly meeting' | sed 's/^SUMMARY/RRULE:FREQ=WEEKLY\r\nSUMMARY/' |
  curl -sf -X PUT -H 'If-None-Match: *' -H 'Content-Type: text/calendar' --data-binary @- \
    "http://127.0.0.1:$port/u/notes/weekly.ics" >/dev/null || fail "PUT weekly"
phone_put /u/notes/past.ics new past-uid 20261201 'Long ago'
{ phone_event big-uid 20270707 'Big one' | head -n 8
  printf 'DESCRIPTION:%s\r\n' "$(head -c 1200000 /dev/zero | tr '\0' x | fold -w 60 | sed '2,$s/^/ /' | sed 's/$/\r/')"
  printf 'END:VEVENT\r\nEND:VCALENDAR\r\n'; } >"$tmp/big.ics"
curl -sf -X PUT -H 'If-None-Match: *' -H 'Content-Type: text/calendar' --data-binary @"$tmp/big.ics" \
  "http://127.0.0.1:$port/u/notes/big.ics" >/dev/null || fail "PUT big"
left=$(server_items | grep -E 'Weekly meeting|Long ago|Big one')
out=$(tw sync 2>&1) || fail "sync of what a note cannot hold: $out"
grep -q 'skipped .*: too large' <<<"$out" && grep -q 'Sent 0 notes, received 0, changed 0, removed 0' <<<"$out" ||
  fail "sync of what a note cannot hold said: $out"
notes | grep -Eq 'Weekly meeting|Long ago|Big one' && fail "an event a note cannot hold came in"
[ "$left" = "$(server_items | grep -E 'Weekly meeting|Long ago|Big one')" ] || fail "the sync changed what a note cannot hold"
tw sync >/dev/null 2>&1

# ------------------------------------------------------------------ status and off ---
out=$(tw sync status 2>&1) || fail "status: $out"
grep -q "$url" <<<"$out" && grep -q 'last run: ' <<<"$out" && grep -q 'left alone: 1 ' <<<"$out" ||
  fail "status said: $out"
out=$(tw sync off 2>&1) || fail "off: $out"
[ -e "$XDG_CONFIG_HOME/tickwell/vdirsyncer.conf" ] && fail "off left the config"
[ -e "$XDG_STATE_HOME/tickwell/sync-state" ] && fail "off left the state"
notes | grep -q 'Renew the passport' || fail "off changed the notes"
[ "$(server_items | wc -l)" -gt 200 ] || fail "off changed the server"
[ -e "$units/tickwell-sync.timer" ] || [ -e "$units/tickwell-check.service.d/tickwell-sync.conf" ] &&
  fail "off left the timer"

# A user with no keyring to answer and no terminal to ask: not set up, no password kept.
out=$(tw sync setup "$url" --user bob 2>&1 </dev/null)
[ $? -eq 1 ] || fail "setup with --user and nothing to ask: $out"
[ -e "$XDG_CONFIG_HOME/tickwell/vdirsyncer.conf" ] && fail "a setup that failed left its config"

# -------------------------------------------------------------- the editor itself ---
# Its keys through a pipe, on a few notes of another user with a calendar of its own: a
# change in place keeps its event; an add copies the ID of the note shown last, and the
# copy is a new note and event; a delete reaches the server.
export HOME=$tmp/home2 TICKWELL_DRIVE_C=$tmp/C2
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_STATE_HOME=$HOME/.local/state
mkdir -p "$HOME" "$TICKWELL_DRIVE_C"
DAT=$TICKWELL_DRIVE_C/TAVO/TAVOK.DAT
url=http://127.0.0.1:$port/u/editor/
curl -sf -X MKCALENDAR "$url" >/dev/null || fatal "MKCALENDAR of the editor's calendar"
out=$(printf 'cY' | tw install 2>&1) || fatal "install for the editor: $out"
head -n 6 "$tmp/notes.txt" >"$tmp/six.txt"
tw import --replace "$tmp/six.txt" >/dev/null 2>&1 || fail "import of six"
out=$(tw sync setup "$url" 2>&1) || fail "setup for the editor: $out"
F1='\0;' F2='\0<' F3='\0=' F4='\0>' F5='\0?' BS8='\b\b\b\b\b\b\b\b'
editor() {  # keys, the summary of the sync after them
  # shellcheck disable=SC2059
  printf "$1" | "$BUILD/dist/TAVOK.EXE" ADDDEL 'C:\TAVO\' >/dev/null 2>&1 || fail "editor: $1"
  out=$(tw sync 2>&1)
  [ "$out" = "$2" ] || fail "sync after the editor's $1 said: $out"
}
was=$(server_line 'Note number 2\.')
editor "$F4$F4$F2$F2 in the editor\r$F4$F5" "Sent 0 notes, received 0, changed 1, removed 0"
now=$(server_line 'Note number 2\. in the editor')
[ -n "$now" ] && [ "$(cut -d' ' -f1,3 <<<"$now")" = "$(cut -d' ' -f1,3 <<<"$was")" ] ||
  fail "the editor's change is not the same event: $was / $now"
editor "$F4$F4$F4$F1$F1$BS8""04/04/27\rn$F2""Added in the editor\r$F4$F5" \
  "Sent 1 note, received 0, changed 0, removed 0"
[ "$(notes | grep -c '^id=' | sort -u)" -eq 7 ] || fail "not seven notes"
[ "$(notes | cut -d' ' -f1 | sort | uniq -d)" = "" ] || fail "two notes share an ID: $(notes)"
editor "$F4$F4$F3$F5" "Sent 0 notes, received 0, changed 0, removed 1"
# Every note is an event and every event a note, once each.
[ "$(notes | grep '^id=' | cut -d' ' -f5- | sort)" = "$(server_items | cut -d' ' -f4- | sort)" ] ||
  fail "the notes and the events differ: $(diff <(notes | grep '^id=' | cut -d' ' -f5- | sort) <(server_items | cut -d' ' -f4- | sort))"

finish
