#!/usr/bin/env bash
# Builds the Debian package (with the shared terminal library, as a package links it) and
# checks it with lintian: no errors allowed. Its programs are stripped, and tickwell, which
# every login may start, stays under 2 MB. The package is left in build-deb/.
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
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for prog in usr/bin/tickwell usr/bin/tickwell-cmd usr/lib/tickwell/TAVOK.EXE \
  usr/lib/tickwell/TAVSETUP.EXE usr/lib/tickwell/tickwell-calendar; do
  file "$unpacked/$prog" | grep -q ', stripped' || { echo "not stripped in the package: $prog"; exit 1; }
done
size=$(stat -c %s "$unpacked/usr/bin/tickwell")
[ "$size" -lt $((2 << 20)) ] || { echo "tickwell is $size bytes in the package, 2 MB at most"; exit 1; }
echo "tickwell in the package: $size bytes."
echo "Package $deb: lintian found no errors."
