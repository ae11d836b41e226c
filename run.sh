#!/usr/bin/env bash
# Installs the packages a fresh Debian machine lacks, builds Tickwell, installs the build
# for you, its programs stripped as a package's are (tickwell and tickwell-cmd in
# ~/.local/bin, the distribution folder with tickwell-calendar in ~/.local/lib/tickwell, the
# man pages in ~/.local/share/man), installs Tickwell on the
# default drive C: when it is not installed yet, and runs the reminder check there, as a
# PC does at every start.
set -euo pipefail
cd "$(dirname "$0")"
bash .ci/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

# A user's build never stops on a warning, whatever an earlier CI-style run left cached.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_WERROR=OFF >/dev/null
cmake --build build -j"$jobs" --target tavok tavsetup tickwell-cmd tickwell-calendar tickwell starter_data docs_gz >/dev/null

: "${HOME:?HOME is not set: there is no home folder to install into}"
prefix=$HOME/.local
cmake --install build --prefix "$prefix" --strip >/dev/null
tickwell=$prefix/bin/tickwell

drive_c=${TICKWELL_DRIVE_C:-${XDG_DATA_HOME:-$HOME/.local/share}/tickwell/C}
if [ ! -x "$drive_c/TAVO/TAVOK.EXE" ] || [ ! -f "$drive_c/REMCK.BAT" ]; then
  "$tickwell" install
fi
case ":$PATH:" in
  *":$prefix/bin:"*) ;;
  *) echo "tickwell is in $prefix/bin, which is not on your PATH yet: log in again (Debian's ~/.profile adds it once it exists) or type: export PATH=\"$prefix/bin:\$PATH\"" ;;
esac
exec "$tickwell" check
