#!/usr/bin/env bash
# The editor on a data file of 32,767 notes: a browse step (F4 Search) and the quit after
# one added note, timed in-process (bench_editor); then, when tmux is there, browse steps
# in a real terminal, from the key sent to the screen changed (an upper bound: it includes
# tmux's own delivery and each capture of the pane).
#   bench/run-editor.sh BUILD_DIR [steps]
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:?usage: run-editor.sh BUILD_DIR [steps]}" && pwd)
STEPS=${2:-30}

cmake -S "$SRC" -B "$BUILD" -DTW_BENCH=ON >/dev/null
cmake --build "$BUILD" -j2 --target bench_editor tavok remdat >/dev/null
"$BUILD/bench/bench_editor" 200 5

command -v tmux >/dev/null || { echo "tmux is missing: no terminal figures"; exit 0; }
tmp=$(mktemp -d)
sock="tw-bench-editor-$$"
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$tmp"' EXIT
mkdir -p "$tmp/TAVO"
awk 'BEGIN { for (i = 0; i < 32767; i++)
  printf "N %02d/%02d/93 7 Note number %d about something to remember\n", i % 12 + 1, i % 28 + 1, i }' \
  >"$tmp/notes.txt"
"$BUILD/remdat" write "$tmp/notes.txt" "$tmp/TAVO/TAVOK.DAT"

tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 \
  "env TICKWELL_TODAY=1993-06-15 TICKWELL_DRIVE_C='$tmp' LANG=C.UTF-8 '$BUILD/dist/TAVOK.EXE' ADDDEL 'C:\\TAVO\\'"
until tmux -L "$sock" capture-pane -p | grep -q "F5 Quit"; do sleep 0.05; done
sleep 0.3
times=()
for ((i = 0; i < STEPS; i++)); do
  before=$(tmux -L "$sock" capture-pane -p | sed -n 10p)
  t0=$(date +%s%N)
  tmux -L "$sock" send-keys F4
  deadline=$((t0 + 5000000000))
  while [ "$(tmux -L "$sock" capture-pane -p | sed -n 10p)" = "$before" ]; do
    [ "$(date +%s%N)" -lt "$deadline" ] || { echo "no screen change after F4" >&2; exit 1; }
  done
  t1=$(date +%s%N)
  times+=($(((t1 - t0) / 1000)))
  sleep 0.3   # the menu pauses before it takes its key; keys sent during it are dropped
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END {
  printf "terminal browse step, key to screen  n=%d  median %.1f ms  max %.1f ms\n", NR, v[int((NR + 1) / 2)] / 1000, v[NR] / 1000 }'
