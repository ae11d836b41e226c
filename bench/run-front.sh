#!/usr/bin/env bash
# The front command, the login line and the batch interpreter against the floor of what
# they do, each pair (or set) timed in turn in one run:
#   1. tickwell check against bench_floor_spawn TAVOK.EXE CK, a C program that only starts
#      the check and waits for it: the two processes at their least;
#   2. a login in a terminal of its own (bash -il through a pty of the run's own) whose
#      profile holds the login line, one whose profile runs remind (where it is installed:
#      apt-get install -y remind), one that runs /bin/echo with a line, and one with an
#      empty profile: what each adds to the empty one's login, round by round;
#   3. tickwell-cmd on a 200-line boot file (40 IF EXIST lines, half of them for files that
#      are there) against dash on the same lines written for a shell.
# With strace present, the system calls of one run of each. The installation is made by
# TAVSETUP.EXE in a folder of the run's own (home and drive C:), with the starting notes,
# on a day when none of them is due.
#   bench/run-front.sh BUILD_DIR [runs]      (BUILD_DIR configured with -DTW_BENCH=ON)
set -euo pipefail
BUILD=$(cd "${1:?usage: run-front.sh BUILD_DIR [runs]}" && pwd)
RUNS=${2:-200}
PAIR=$BUILD/bench/bench_cmd_pair
FLOOR=$BUILD/bench/bench_floor_spawn
# shellcheck source=bench/install.bash
. "$(dirname "$0")/install.bash"
bench_install "$BUILD"
bench_installed_ok "$BUILD"
mkdir -p "$tmp/plain" "$tmp/echo" "$tmp/remind" "$tmp/boot/C"

day=TICKWELL_TODAY=1993-08-20
drive=TICKWELL_DRIVE_C=$tmp/C
tavok=$tmp/C/TAVO/TAVOK.EXE

# The system calls of one run, by name (strace -f -c), for the names given.
calls() {  # NAMES-REGEX COMMAND...
  local names=$1
  shift
  strace -f -c -o "$tmp/strace.txt" "$@" </dev/null >/dev/null 2>&1 || true
  awk -v re="^($names)\$" '$NF == "total" { total = $4 } $NF ~ re { n[$NF] = $4 }
    END { printf "%d calls:", total; for (k in n) printf " %s %d", k, n[k]; print "" }' \
    "$tmp/strace.txt"
}

echo "== 1. tickwell check (A) against the floor of its two processes (B)"
"$PAIR" "$RUNS" "$day" "$drive" HOME="$tmp/home" "$BUILD/tickwell" check \
  --vs "$day" "$drive" "$FLOOR" "$tavok" CK 'C:\TAVO\'
if command -v strace >/dev/null; then
  export TICKWELL_TODAY=1993-08-20 TICKWELL_DRIVE_C=$tmp/C
  echo "tickwell check: $(HOME=$tmp/home calls 'newfstatat|rt_sigaction|getdents64|openat|execve|clone|clone3|vfork|wait4' "$BUILD/tickwell" check)"
  echo "the floor:      $(calls 'newfstatat|rt_sigaction|getdents64|openat|execve|clone|clone3|vfork|wait4' "$FLOOR" "$tavok" CK 'C:\TAVO\')"
  unset TICKWELL_TODAY TICKWELL_DRIVE_C
fi

echo
echo "== 2. a login in a terminal (bash -il): what the profile's line adds to an empty one's"
: >"$tmp/plain/.profile"
printf "/bin/echo 'Checking for reminder notices ...'\n" >"$tmp/echo/.profile"
# remind on the same notes as the starting ones.
"$BUILD/remdat" print "$tmp/C/TAVO/TAVOK.DAT" | awk '
  $1 == "Y" || $1 == "N" {
    split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", mon, " "); split($2, d, "/")
    text = $4; for (i = 5; i <= NF; i++) text = text " " $i
    year = $1 == "N" ? " 19" d[3] : ""
    printf "REM %d %s%s +%d MSG %s\n", d[2], mon[d[1] + 0], year, $3, text
  }' >"$tmp/remind/.reminders"
printf 'remind -q "$HOME/.reminders"\n' >"$tmp/remind/.profile"
login=(/bin/bash -il -c exit)
if command -v strace >/dev/null && command -v script >/dev/null; then
  # The login line does run the check in such a login.
  env -i PATH=/usr/bin:/bin "$day" HOME="$tmp/home" script -qc \
    "strace -f -s 256 -e trace=execve -o '$tmp/exec.txt' ${login[*]}" /dev/null </dev/null >/dev/null
  grep -q 'execve(".*/TAVO/TAVOK.EXE", .*"CK"' "$tmp/exec.txt" ||
    { echo "the login line ran no check in a terminal" >&2; exit 1; }
fi
if command -v remind >/dev/null; then
  echo "login line (A), remind (B), /bin/echo of a line (C), an empty profile (D)"
  "$PAIR" "$RUNS" --pty "$day" HOME="$tmp/home" "${login[@]}" \
    --vs --pty HOME="$tmp/remind" "${login[@]}" --vs --pty HOME="$tmp/echo" "${login[@]}" \
    --vs --pty HOME="$tmp/plain" "${login[@]}"
else
  echo "note: remind is missing (apt-get install -y remind); the line is held to /bin/echo" >&2
  echo "login line (A), /bin/echo of a line (B), an empty profile (C)"
  "$PAIR" "$RUNS" --pty "$day" HOME="$tmp/home" "${login[@]}" \
    --vs --pty HOME="$tmp/echo" "${login[@]}" --vs --pty HOME="$tmp/plain" "${login[@]}"
fi

echo
echo "== 3. tickwell-cmd on a 200-line boot file (A) against dash on the same lines (B)"
C=$tmp/boot/C
bat=$C/BOOT200.BAT sh=$tmp/boot/boot200.sh
folders=(DOS WINDOWS UTIL NET)
for f in "${folders[@]}"; do mkdir -p "$C/$f"; done
{
  printf '@ECHO OFF\r\nPROMPT $P$G\r\nPATH C:\\DOS;C:\\WINDOWS;C:\\UTIL\r\n'
  printf ':\nPS1="\\$PWD> "\nPATH=%s/DOS:%s/WINDOWS:%s/UTIL:/usr/bin:/bin\n' "$C" "$C" "$C" >"$sh"
  for i in $(seq 0 39); do
    f=${folders[$((i % 4))]} name=$(printf 'PROG%02d.EXE' "$i")
    [ $((i % 2)) = 0 ] && : >"$C/$f/$name"
    printf 'IF EXIST C:\\%s\\%s SET HAVE%02d=1\r\n' "$f" "$name" "$i"
    printf '[ -e %s/%s/%s ] && HAVE%02d=1\n' "$C" "$f" "$name" "$i" >>"$sh"
  done
  for i in $(seq 0 56); do
    printf 'SET VAR%02d=value number %d\r\n' "$i" "$i"
    printf 'VAR%02d="value number %d"\n' "$i" "$i" >>"$sh"
  done
  for i in $(seq 0 79); do
    printf 'REM a remark on line %d of the boot file\r\n' "$i"
    printf '# a remark on line %d of the boot file\n' "$i" >>"$sh"
  done
  for i in $(seq 0 19); do
    printf 'ECHO Starting part %d\r\n' "$i"
    printf 'echo Starting part %d\n' "$i" >>"$sh"
  done
} >"$bat"
[ "$(wc -l <"$bat")" = 200 ] && [ "$(wc -l <"$sh")" = 200 ] || { echo "not 200 lines" >&2; exit 1; }
cmp -s <(env -i TICKWELL_DRIVE_C="$C" "$BUILD/dist/tickwell-cmd" 'C:\BOOT200.BAT' </dev/null) \
  <(dash "$sh" </dev/null) || { echo "the two boot files print differently" >&2; exit 1; }
"$PAIR" "$RUNS" TICKWELL_DRIVE_C="$C" "$BUILD/dist/tickwell-cmd" 'C:\BOOT200.BAT' \
  --vs /usr/bin/dash "$sh"
if command -v strace >/dev/null; then
  echo "tickwell-cmd: $(TICKWELL_DRIVE_C=$C calls 'newfstatat|getdents64|openat' "$BUILD/dist/tickwell-cmd" 'C:\BOOT200.BAT')"
  echo "dash:         $(calls 'newfstatat|getdents64|openat' dash "$sh")"
fi
