#!/usr/bin/env bash
# The menu pause: processor time per menu step in a real terminal (tmux), where the pause
# is kept, and the wall and processor time of a piped editor session of 20 browse steps
# and the quit, where the keys skip it. Given a second build folder (for example one made
# from an older commit), both are measured and the piped sessions' output and files are
# compared byte for byte.
#   bench/run-keys.sh BUILD_DIR [OTHER_BUILD_DIR] [steps]
set -euo pipefail
BUILD=$(cd "${1:?usage: run-keys.sh BUILD_DIR [OTHER_BUILD_DIR] [steps]}" && pwd)
OTHER=${2:-}
[ -z "$OTHER" ] || OTHER=$(cd "$OTHER" && pwd)
STEPS=${3:-20}
command -v tmux >/dev/null || { echo "tmux is missing" >&2; exit 1; }

tmp=$(mktemp -d)
sock="tw-bench-keys-$$"
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$tmp"' EXIT
export LC_ALL=C.UTF-8 TICKWELL_TODAY=1993-06-15
awk 'BEGIN { for (i = 0; i < 12; i++) printf "Y %02d/10/93 7 Note number %d\n", i + 1, i }' >"$tmp/notes.txt"
clk=$(getconf CLK_TCK)

# Processor ticks (user + system) a process has used so far.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

terminal_steps() {  # BUILD LABEL
  local b=$1 label=$2 pid t0 t1 before
  rm -rf "$tmp/T" && mkdir -p "$tmp/T/TAVO"
  "$b/remdat" write "$tmp/notes.txt" "$tmp/T/TAVO/TAVOK.DAT" >/dev/null
  tmux -L "$sock" kill-server 2>/dev/null || true
  tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 \
    "exec env TICKWELL_DRIVE_C='$tmp/T' '$b/dist/TAVOK.EXE' ADDDEL 'C:\\TAVO\\'"
  until tmux -L "$sock" capture-pane -p | grep -q "F5 Quit"; do sleep 0.05; done
  pid=$(tmux -L "$sock" display -p '#{pane_pid}')
  sleep 0.5
  t0=$(cpu_ticks "$pid")
  for ((i = 0; i < STEPS; i++)); do
    before=$(tmux -L "$sock" capture-pane -p | sed -n 10p)
    tmux -L "$sock" send-keys F4
    until [ "$(tmux -L "$sock" capture-pane -p | sed -n 10p)" != "$before" ]; do sleep 0.01; done
    sleep 0.3
  done
  t1=$(cpu_ticks "$pid")
  awk -v t="$((t1 - t0))" -v n="$STEPS" -v hz="$clk" -v l="$label" \
    'BEGIN { printf "%-7s terminal: processor time per menu step  %.1f ms  (%d steps)\n", l, t * 1000 / hz / n, n }'
  tmux -L "$sock" kill-server 2>/dev/null || true
}

piped_session() {  # BUILD LABEL
  local b=$1 label=$2 keys start end
  rm -rf "$tmp/P-$label" && mkdir -p "$tmp/P-$label/TAVO"
  "$b/remdat" write "$tmp/notes.txt" "$tmp/P-$label/TAVO/TAVOK.DAT" >/dev/null
  keys=$(for ((i = 0; i < 20; i++)); do printf '\\0>'; done)
  printf "$keys"'\0\075\0?' >"$tmp/keys-$label"   # 20 x F4, F3 (delete), F5
  start=$(date +%s%N)
  TIMEFORMAT="%U %S"
  { time TICKWELL_DRIVE_C="$tmp/P-$label" "$b/dist/TAVOK.EXE" ADDDEL 'C:\TAVO\' \
      <"$tmp/keys-$label" >"$tmp/out-$label" 2>&1; } 2>"$tmp/time-$label"
  end=$(date +%s%N)
  read -r u s <"$tmp/time-$label"
  awk -v w="$((end - start))" -v u="$u" -v s="$s" -v l="$label" \
    'BEGIN { printf "%-7s piped session of 20 steps: wall %.0f ms, processor %.0f ms\n", l, w / 1e6, (u + s) * 1000 }'
}

terminal_steps "$BUILD" this
piped_session "$BUILD" this
if [ -n "$OTHER" ]; then
  terminal_steps "$OTHER" other
  piped_session "$OTHER" other
  cmp -s "$tmp/out-this" "$tmp/out-other" && echo "piped output: the same bytes" ||
    echo "piped output: DIFFERS"
  for f in TAVOK.DAT TAVOK.BAK; do
    cmp -s "$tmp/P-this/TAVO/$f" "$tmp/P-other/TAVO/$f" && echo "piped $f: the same bytes" ||
      echo "piped $f: DIFFERS"
  done
fi
