#!/usr/bin/env bash
# A TAVOK run that refuses its command line (no arguments: the start-up problem message,
# exit 99), timed in the same run against /bin/true: the fixed cost of every start.
#   bench/run-startup.sh BUILD_DIR [runs]
set -euo pipefail
BUILD=$(cd "${1:?usage: run-startup.sh BUILD_DIR [runs]}" && pwd)
RUNS=${2:-100}
TAVOK=$BUILD/dist/TAVOK.EXE
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

export TICKWELL_TODAY=1993-07-15
rc=0
"$TAVOK" </dev/null >/dev/null || rc=$?
[ "$rc" = 99 ] || { echo "TAVOK without arguments ended with $rc, not 99" >&2; exit 1; }

refuse=$TAVOK
if command -v hyperfine >/dev/null; then
  hyperfine -N -i --warmup 10 --runs "$RUNS" --export-json "$tmp/r.json" \
    --export-markdown "$tmp/r.md" -n "TAVOK (refused)" "$refuse" -n /bin/true /bin/true >&2
  cat "$tmp/r.md"
  # Ratio of the means, TAVOK to /bin/true.
  means=$(grep -o '"mean": *[0-9.e-]*' "$tmp/r.json" | sed 's/.*: *//' | tr '\n' ' ')
  awk -v m="$means" 'BEGIN { split(m, a, " "); printf "ratio TAVOK / true: %.2f\n", a[1] / a[2] }'
else
  for cmd in "$refuse" /bin/true; do
    start=$(date +%s%N)
    for _ in $(seq 1 "$RUNS"); do $cmd </dev/null >/dev/null || true; done
    end=$(date +%s%N)
    echo "$cmd: $(((end - start) / RUNS / 1000)) us per run"
  done
fi
