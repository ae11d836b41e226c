#!/usr/bin/env bash
# The daily timer's time of day, in a home of the test's own: 09:00 local time unless
# "tickwell login on --at HH:MM" names another, kept when the check is put in again, said
# by "login status"; a time that is none is refused in one line, and the units verify.
set -uo pipefail
source "$(dirname "$0")/support/testlib.bash" "$@"

home=$tmp/home
units=$home/.config/systemd/user
mkdir -p "$home" "$tmp/C" "$tmp/bin"
# No user instance of systemd is ever told: the systemctl found first answers nothing.
printf '#!/bin/sh\nexit 1\n' >"$tmp/bin/systemctl"
chmod +x "$tmp/bin/systemctl"
tw() {
  env -i PATH="$tmp/bin:/usr/bin:/bin" HOME="$home" SHELL=/bin/bash LANG=C.UTF-8 \
    TICKWELL_DRIVE_C="$tmp/C" "$BUILD/tickwell" "$@"
}
calendar() { grep '^OnCalendar=' "$units/tickwell-check.timer"; }
verify() {
  mkdir -p -m 700 "$tmp/run"
  env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$tmp/run" systemd-analyze --user \
    verify "$units/tickwell-check.timer" "$units/tickwell-check.service" >"$tmp/verify" 2>&1 ||
    fail "$1: the units do not verify: $(cat "$tmp/verify")"
}

tw login on >"$tmp/out" || fail "on: $(cat "$tmp/out")"
[ "$(calendar)" = "OnCalendar=*-*-* 09:00:00" ] || fail "the default time: $(calendar)"
grep -qx 'Persistent=true' "$units/tickwell-check.timer" || fail "the timer is not persistent"
grep -q "tickwell-check.timer every day at 09:00.$" "$tmp/out" || fail "on said: $(cat "$tmp/out")"
verify "09:00"

tw login on --at 7:45 >"$tmp/out" || fail "on --at 7:45: $(cat "$tmp/out")"
[ "$(calendar)" = "OnCalendar=*-*-* 07:45:00" ] || fail "--at 7:45: $(calendar)"
verify "07:45"
tw login on >/dev/null || fail "on again"
[ "$(calendar)" = "OnCalendar=*-*-* 07:45:00" ] || fail "on again lost the time: $(calendar)"
tw login status >"$tmp/out" || fail "status"
grep -q "^Every day at 07:45: $units/tickwell-check.timer is enabled" "$tmp/out" ||
  fail "status: $(cat "$tmp/out")"

for bad in 24:00 12:60 9 9:5 09:00:00 -1:00 ' 9:00' noon ''; do
  before=$(cat "$units/tickwell-check.timer")
  tw login on --at "$bad" >"$tmp/out" 2>"$tmp/err"
  rc=$?
  [ $rc = 2 ] || fail "--at '$bad': exit $rc"
  [ "$(wc -l <"$tmp/err")" = 1 ] && [ ! -s "$tmp/out" ] ||
    fail "--at '$bad' said: $(cat "$tmp/out" "$tmp/err")"
  [ "$(cat "$units/tickwell-check.timer")" = "$before" ] || fail "--at '$bad' changed the timer"
done
grep -qF 'tickwell: --at takes the time of day of the daily check, 00:00 to 23:59' "$tmp/err" ||
  fail "the refusal: $(cat "$tmp/err")"
tw login status --at 10:00 >/dev/null 2>&1
[ $? = 2 ] || fail "status takes --at"

tw login off >/dev/null || fail "off"
[ ! -e "$units/tickwell-check.timer" ] || fail "off left the timer"

finish
