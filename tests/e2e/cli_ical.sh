#!/usr/bin/env bash
# iCalendar in and out as a user runs it, with a private HOME and drive C:: the export read
# by a second parser (Python's icalendar, not libical) and checked line by line; calendars
# of the shapes the usual programs export imported, with what was skipped and why; the
# round trip; and libical and ICU linked into the calendar program alone, which tickwell
# starts from its distribution folder.
set -uo pipefail
source "$(dirname "$0")/support/testlib.bash" "$@"
export LC_ALL=C.UTF-8

mkdir -p "$tmp/home" "$tmp/C" "$tmp/cwd"
tw_env=(env -i PATH=/usr/bin:/bin HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config"
        XDG_DATA_HOME="$tmp/home/.local/share" LC_ALL=C.UTF-8 TZ=UTC0
        TICKWELL_DRIVE_C="$tmp/C" TICKWELL_TODAY=2026-12-20)
tw() { (cd "$tmp/cwd" && "${tw_env[@]}" "$BUILD/tickwell" "$@"); }
DAT=$tmp/C/TAVO/TAVOK.DAT
PY=/usr/bin/python3

# tickwell, the login path and the DOS programs never load libical nor the ICU it brings:
# not shared (ldd names every library a program loads, readelf what it asks for itself),
# and not linked in.
for prog in "$BUILD/tickwell" "$BUILD/dist/TAVOK.EXE" "$BUILD/dist/TAVSETUP.EXE" \
  "$BUILD/dist/tickwell-cmd"; do
  name=$(basename "$prog")
  { readelf -d "$prog" | grep NEEDED; ldd "$prog"; } >"$tmp/libs" 2>&1
  grep -Eq 'libical|libicu' "$tmp/libs" && fail "$name loads libical or ICU: $(cat "$tmp/libs")"
  nm "$prog" >"$tmp/symbols" 2>/dev/null
  grep -Eq ' T (icalcomponent_new|u_strlen_[0-9]+)$' "$tmp/symbols" && fail "$name has libical or ICU linked in"
done
# The calendar program has them: shared, or linked in (-DTW_STATIC_ICAL, where static ones
# are installed). Read whole first: grep -q leaving early would cut nm off, and pipefail
# fail the pipe.
nm "$BUILD/dist/tickwell-calendar" >"$tmp/symbols" 2>/dev/null
readelf -d "$BUILD/dist/tickwell-calendar" | grep NEEDED | grep -q 'libical\.so' ||
  grep -q ' T icalcomponent_new$' "$tmp/symbols" || fail "tickwell-calendar without libical"

out=$(printf 'cY' | tw install 2>&1) || fail "install: $out"

# ------------------------------------------------------------------- export --ics ---
cat >"$tmp/cwd/notes.txt" <<'NOTES'
Y 01/01/93 7 New Year's Day
Y 03/15/85 14 Anna's birthday, 40; \\o/
N 12/29/26 0 Dentist at José's
N 06/30/89 999 The last year a note can mean
Y 02/29/00 1 Leap day
Y 02/29/01 2 Leap day typed in a common year
NOTES
out=$(tw import --replace notes.txt 2>&1) || fail "import of the notes: $out"
tw export >"$tmp/before.txt" || fail "export"
err=$(tw export --ics cal.ics 2>&1) || fail "export --ics: $err"
[ -z "$err" ] || fail "export --ics said: $err"
# DTSTAMP is the moment of the export: two exports a second apart differ only there.
nostamp() { grep -v '^DTSTAMP:' "$@"; }
cmp -s <(nostamp "$tmp/cwd/cal.ics") <(tw export --ics | nostamp) ||
  fail "export --ics into a file and on standard output differ"

if ! "$PY" -c 'import icalendar' 2>/dev/null; then
  fail "python3-icalendar is missing (.ci/deps.sh installs it)"
else
  got=$("$PY" - "$tmp/cwd/cal.ics" <<'PY' 2>&1
import sys, datetime, icalendar
raw = open(sys.argv[1], 'rb').read()
lines = raw.split(b'\r\n')
assert lines[-1] == b'', 'the last line does not end in CRLF'
for l in lines:
    assert b'\n' not in l and b'\r' not in l, 'a line break that is not CRLF: %r' % l
    assert len(l) <= 75, 'a line of %d octets' % len(l)
cal = icalendar.Calendar.from_ical(raw)
assert str(cal['VERSION']) == '2.0'
assert str(cal['PRODID']).startswith('-//Tickwell//')
assert str(cal['X-WR-CALNAME']) == 'Tickwell'
uids = set()
for e in cal.walk('VEVENT'):
    for need in ('UID', 'DTSTAMP', 'DTSTART', 'DTEND', 'SUMMARY'):
        assert need in e, 'no ' + need
    uids.add(str(e['UID']))
    assert str(e['UID']) == 'note-%d@tickwell' % len(uids), 'UID ' + str(e['UID'])
    start, end = e['DTSTART'].dt, e['DTEND'].dt
    assert type(start) is datetime.date and end - start == datetime.timedelta(days=1)
    alarms = list(e.walk('VALARM'))
    assert len(alarms) == 1 and str(alarms[0]['ACTION']) == 'DISPLAY'
    rule = e.get('RRULE')
    print(start.isoformat(), rule.to_ical().decode() if rule else '-',
          -alarms[0]['TRIGGER'].dt.days, str(e['SUMMARY']))
assert len(uids) == len(cal.walk('VEVENT')), 'UIDs repeat'
PY
)
  want="1993-01-01 FREQ=YEARLY 7 New Year's Day
1985-03-15 FREQ=YEARLY 14 Anna's birthday, 40; \\o/
2026-12-29 - 0 Dentist at José's
2089-06-30 - 999 The last year a note can mean
2000-02-29 FREQ=YEARLY;BYMONTHDAY=-1;BYMONTH=2 1 Leap day
2000-02-29 FREQ=YEARLY;BYMONTHDAY=-1;BYMONTH=2 2 Leap day typed in a common year"
  [ "$got" = "$want" ] || fail "the export as Python's icalendar reads it:
$got"
fi

# A note no calendar can hold is named, and the rest are written all the same.
printf 'raw N 13/01/93 7 Month thirteen\n' >"$tmp/cwd/raw.txt"
tw import raw.txt >/dev/null 2>&1 || fail "import of a raw note"
err=$(tw export --ics raw.ics 2>&1)
[ $? -eq 0 ] && grep -q 'not exported, no calendar has its date: 13/01/93 Month thirteen' <<<"$err" ||
  fail "the month of 13: $err"
[ "$(grep -c '^BEGIN:VEVENT' "$tmp/cwd/raw.ics")" = 6 ] || fail "raw.ics does not hold the other notes"

# ----------------------------------------------------------------- the round trip ---
out=$(tw import --replace cal.ics 2>&1) || fail "import --replace of the export: $out"
grep -q '^Replaced 7 notes with 6$' <<<"$out" || fail "import --replace said: $out"
tw export >"$tmp/after.txt"
# The leap day typed in a common year comes back in the leap year the calendar starts it.
diff <(tail -n +2 "$tmp/before.txt" | sed 's|02/29/01|02/29/00|') <(tail -n +2 "$tmp/after.txt") >/dev/null ||
  fail "export --ics then import --replace changed the notes: $(diff "$tmp/before.txt" "$tmp/after.txt")"
# The same notes give the same events again, DTSTAMP apart.
cmp -s <(nostamp "$tmp/cwd/cal.ics") <(tw export --ics | nostamp) ||
  fail "the export of the notes imported differs from the one they came from"
cp "$DAT" "$tmp/dat.before"
out=$(tw import - <"$tmp/cwd/cal.ics" 2>&1) || fail "import of its own export: $out"
grep -q '^Added 0 notes; skipped 6 already there; nothing written$' <<<"$out" ||
  fail "import of its own export from standard input said: $out"
cmp -s "$DAT" "$tmp/dat.before" || fail "import of its own export changed TAVOK.DAT"

# ------------------------------------------------------ calendars of other programs ---
crlf() { sed 's/$/\r/' >"$tmp/cwd/$1"; }
crlf birthdays.ics <<'ICS'
BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Example//Contacts//EN
BEGIN:VEVENT
UID:b1@example
DTSTAMP:20260101T000000Z
DTSTART;VALUE=DATE:19900704
DTEND;VALUE=DATE:19900705
RRULE:FREQ=YEARLY
SUMMARY:Michał's birthday
DESCRIPTION:
END:VEVENT
BEGIN:VEVENT
UID:b2@example
DTSTAMP:20260101T000000Z
DTSTART;VALUE=DATE:16041111
RRULE:FREQ=YEARLY;BYMONTH=11;BYMONTHDAY=11
SUMMARY:Åsa Müller (no year)
END:VEVENT
END:VCALENDAR
ICS
crlf office.ics <<'ICS'
BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Example//Office//EN
BEGIN:VTIMEZONE
TZID:Pacific Standard Time
BEGIN:STANDARD
DTSTART:16011104T020000
RRULE:FREQ=YEARLY;BYDAY=1SU;BYMONTH=11
TZOFFSETFROM:-0700
TZOFFSETTO:-0800
END:STANDARD
BEGIN:DAYLIGHT
DTSTART:16010311T020000
RRULE:FREQ=YEARLY;BYDAY=2SU;BYMONTH=3
TZOFFSETFROM:-0800
TZOFFSETTO:-0700
END:DAYLIGHT
END:VTIMEZONE
BEGIN:VEVENT
UID:o1@example
DTSTAMP:20260101T000000Z
DTSTART;TZID=Pacific Standard Time:20270114T180000
DTEND;TZID=Pacific Standard Time:20270114T190000
SUMMARY:Call with Tokyo
BEGIN:VALARM
ACTION:DISPLAY
DESCRIPTION:Reminder
TRIGGER:-PT15M
END:VALARM
BEGIN:VALARM
ACTION:EMAIL
DESCRIPTION:Reminder
SUMMARY:Reminder
ATTENDEE:mailto:me@example.org
TRIGGER:-P2DT12H
END:VALARM
END:VEVENT
BEGIN:VEVENT
UID:o2@example
DTSTAMP:20260101T000000Z
DTSTART;VALUE=DATE:20270104
DTEND;VALUE=DATE:20270105
RRULE:FREQ=WEEKLY;BYDAY=MO
SUMMARY:Team day
END:VEVENT
BEGIN:VEVENT
UID:o3@example
DTSTAMP:20260101T000000Z
DTSTART;VALUE=DATE:20270201
STATUS:CANCELLED
SUMMARY:Offsite
END:VEVENT
BEGIN:VTODO
UID:o4@example
DTSTAMP:20260101T000000Z
SUMMARY:Book the hall
END:VTODO
END:VCALENDAR
ICS
out=$(tw import --replace birthdays.ics 2>&1) || fail "import of the birthdays: $out"
grep -q '"Michał'"'"'s birthday": replaced what code page 437 lacks: ł as l' <<<"$out" ||
  fail "the birthdays' import said: $out"
out=$(tw import --verbose office.ics 2>&1) || fail "import of the office calendar: $out"
want="Added 1 note; skipped 0 already there; the notes before are in TAVOK.BAK
TAVOK.BAK is C:\\TAVO\\TAVOK.BAK ($tmp/C/TAVO/TAVOK.BAK).
Skipped 3 entries of the calendar:
  1  repeats weekly; a note repeats only every year
       Team day
  1  cancelled (STATUS:CANCELLED)
       Offsite
  1  a to-do (VTODO), not an event
       Book the hall"
[ "$out" = "$want" ] || fail "the office calendar's import said:
$out"
# 18:00 in Los Angeles on 14 January is 02:00 UTC on the 15th; the e-mail alarm two and a
# half days before is the earliest, 3 days rounded up.
got=$(tw export | tail -n +2)
want="N 01/15/27 3 Call with Tokyo
Y 07/04/90 7 Michal's birthday
Y 11/11/04 7 Åsa Müller (no year)"
[ "$got" = "$want" ] || fail "the notes from the calendars:
$got"

# Without the calendar program in its distribution folder, tickwell says so.
mkdir -p "$tmp/bare/dist"
cp "$BUILD/tickwell" "$tmp/bare/" && ln -s "$BUILD/dist/TAVSETUP.EXE" "$tmp/bare/dist/"
out=$(cd "$tmp/cwd" && "${tw_env[@]}" "$tmp/bare/tickwell" export --ics 2>&1)
[ $? -eq 1 ] && grep -q 'tickwell-calendar.*install Tickwell again' <<<"$out" ||
  fail "export --ics without the calendar program: $out"

# ------------------------------------------------------------------- refused whole ---
cp "$DAT" "$tmp/dat.before"
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nSUMMARY:cut off\r\n' >"$tmp/cwd/cut.ics"
out=$(tw import cut.ics 2>&1)
[ $? -eq 1 ] && grep -q 'cut.ics: libical cannot read it as iCalendar. Nothing written' <<<"$out" ||
  fail "a cut-off calendar: $out"
head -c $((17 << 20)) /dev/zero | tr '\0' ' ' | sed '1s/^/BEGIN:VCALENDAR/' >"$tmp/cwd/big.ics"
out=$(tw import big.ics 2>&1)
[ $? -eq 1 ] && grep -q 'big.ics: larger than 16 MB' <<<"$out" || fail "a huge calendar: $out"
cmp -s "$DAT" "$tmp/dat.before" || fail "a refused calendar changed TAVOK.DAT"

finish
