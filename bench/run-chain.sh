#!/usr/bin/env bash
# What the installed system costs on top of the check itself, in turn in one run each:
#   tickwell check (the front command, the interpreter in it, REMCK.BAT, then TAVOK) against
#     TAVOK.EXE CK run directly;
#   tickwell-cmd C:\REMCK.BAT against TAVOK.EXE CK run directly;
#   a bash login whose profile holds the login check against one whose profile is empty.
# The installation is made by TAVSETUP.EXE in a folder of the run's own (home and drive C:),
# with the starting notes, on a day when none of them is due.
#   bench/run-chain.sh BUILD_DIR [runs]      (BUILD_DIR configured with -DTW_BENCH=ON)
set -euo pipefail
BUILD=$(cd "${1:?usage: run-chain.sh BUILD_DIR [runs]}" && pwd)
RUNS=${2:-40}
PAIR=$BUILD/bench/bench_cmd_pair
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/plain" "$tmp/C"
: >"$tmp/plain/.profile"
(cd "$BUILD/dist" && env -i PATH=/usr/bin:/bin HOME="$tmp/home" SHELL=/bin/bash \
  TICKWELL_DRIVE_C="$tmp/C" ./TAVSETUP.EXE </dev/null >"$tmp/install.out") ||
  { echo "the installation failed:" >&2; cat "$tmp/install.out" >&2; exit 1; }
grep -q tickwell-login-check "$tmp/home/.profile" || { echo "no login check in the profile" >&2; exit 1; }

day=TICKWELL_TODAY=1993-08-20
drive=TICKWELL_DRIVE_C=$tmp/C
tavok=$tmp/C/TAVO/TAVOK.EXE
out=$(env -i PATH=/usr/bin:/bin "$day" "$drive" HOME="$tmp/home" bash -l </dev/null 2>&1)
[ "$out" = "Checking for reminder notices ..." ] || { echo "the login printed: $out" >&2; exit 1; }

echo "tickwell check (A) against TAVOK.EXE CK (B)"
"$PAIR" "$RUNS" "$day" "$drive" HOME="$tmp/home" "$BUILD/tickwell" check \
  --vs "$day" "$drive" "$tavok" CK 'C:\TAVO\'
echo "tickwell-cmd C:\\REMCK.BAT (A) against TAVOK.EXE CK (B)"
"$PAIR" "$RUNS" "$day" "$drive" HOME="$tmp/home" "$BUILD/dist/tickwell-cmd" 'C:\REMCK.BAT' \
  --vs "$day" "$drive" "$tavok" CK 'C:\TAVO\'
echo "bash login with the check (A) against one without (B)"
"$PAIR" "$RUNS" "$day" HOME="$tmp/home" /bin/bash -l --vs "$day" HOME="$tmp/plain" /bin/bash -l
