#!/usr/bin/env bash
# Installs the packages a fresh Debian machine lacks, builds Tickwell and runs every test: the
# unit and end-to-end tests of the normal build, then the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
bash .ci/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" </dev/null

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTW_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize -L unit --output-on-failure -j"$jobs" </dev/null
echo "All tests passed."
