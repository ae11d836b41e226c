#!/usr/bin/env bash
# tools/check-layers on a small tree that breaks each rule once: it must name exactly
# those offences and fail. Usage: selftest.sh CHECKER
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(python3 "$1" --root "$here/fixture")
rc=$?
if ! diff -u "$here/fixture/expected.txt" - <<<"$out"; then
  echo "check-layers named other offences than the fixture holds" >&2
  exit 1
fi
[ "$rc" -eq 1 ] || { echo "check-layers ended with $rc, not 1" >&2; exit 1; }
