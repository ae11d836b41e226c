#!/usr/bin/env bash
# Builds the Debian package (with the shared terminal library, as a package links it) and
# checks it with lintian: no errors allowed. The package is left in build-deb/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash .ci/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_STATIC_CURSES=OFF -DTW_STATIC_ICAL=OFF -DTW_TESTS=OFF >/dev/null
cmake --build build-deb -j"$jobs"
(cd build-deb && rm -f tickwell_*.deb && cpack -G DEB)
deb=$(ls build-deb/tickwell_*.deb)
dpkg-deb --info "$deb" | grep -E '^ (Package|Version|Depends):'
lintian --fail-on error "$deb"
echo "Package $deb: lintian found no errors."
