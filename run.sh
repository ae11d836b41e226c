#!/usr/bin/env bash
# Installs the packages a fresh Debian machine lacks, builds Tickwell, installs it on the
# default drive C: when it is not installed yet, and runs the reminder check there, as a
# PC does at every start.
set -euo pipefail
cd "$(dirname "$0")"
bash .ci/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

# A user's build never stops on a warning, whatever an earlier CI-style run left cached.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_WERROR=OFF >/dev/null
cmake --build build -j"$jobs" --target tavok tavsetup tickwell-cmd tickwell starter_data >/dev/null

drive_c=${TICKWELL_DRIVE_C:-${XDG_DATA_HOME:-$HOME/.local/share}/tickwell/C}
if [ ! -x "$drive_c/TAVO/TAVOK.EXE" ] || [ ! -f "$drive_c/REMCK.BAT" ]; then
  (cd build/dist && ./TAVSETUP.EXE)
fi
exec build/tickwell check
