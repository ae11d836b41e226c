#!/usr/bin/env bash
# What the installed system costs on top of the check itself, in turn in one run each:
#   tickwell check (the front command, the interpreter in it, REMCK.BAT, then TAVOK) against
#     TAVOK.EXE CK run directly;
#   tickwell-cmd C:\REMCK.BAT against TAVOK.EXE CK run directly;
# (A login with the login line is timed on a terminal of its own by run-front.sh: the line
# runs nothing without one.)
# The installation is made by TAVSETUP.EXE in a folder of the run's own (home and drive C:),
# with the starting notes, on a day when none of them is due.
#   bench/run-chain.sh BUILD_DIR [runs]      (BUILD_DIR configured with -DTW_BENCH=ON)
set -euo pipefail
BUILD=$(cd "${1:?usage: run-chain.sh BUILD_DIR [runs]}" && pwd)
RUNS=${2:-40}
PAIR=$BUILD/bench/bench_cmd_pair
# shellcheck source=bench/install.bash
. "$(dirname "$0")/install.bash"
bench_install "$BUILD"
bench_installed_ok "$BUILD"

day=TICKWELL_TODAY=1993-08-20
drive=TICKWELL_DRIVE_C=$tmp/C
tavok=$tmp/C/TAVO/TAVOK.EXE

echo "tickwell check (A) against TAVOK.EXE CK (B)"
"$PAIR" "$RUNS" "$day" "$drive" HOME="$tmp/home" "$BUILD/tickwell" check \
  --vs "$day" "$drive" "$tavok" CK 'C:\TAVO\'
echo "tickwell-cmd C:\\REMCK.BAT (A) against TAVOK.EXE CK (B)"
"$PAIR" "$RUNS" "$day" "$drive" HOME="$tmp/home" "$BUILD/dist/tickwell-cmd" 'C:\REMCK.BAT' \
  --vs "$day" "$drive" "$tavok" CK 'C:\TAVO\'
