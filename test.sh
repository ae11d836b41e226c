#!/usr/bin/env bash
# Installs the packages a fresh Debian machine lacks, builds Tickwell and runs every test: the
# unit and end-to-end tests of the normal build, then the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
bash .ci/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

# Warnings stop the build only when asked (TW_WERROR=ON, as CI runs it): a newer
# compiler's new warning must not stop a user's own build.
werror=-DTW_WERROR=${TW_WERROR:-OFF}

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$werror" >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" </dev/null

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTW_SANITIZE=ON "$werror" >/dev/null
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize -L unit --output-on-failure -j"$jobs" </dev/null
echo "All tests passed."
