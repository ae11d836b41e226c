#!/usr/bin/env bash
# A 3 GB sparse file at each fixed name that Tickwell reads, met by the commands that read
# it, as the Linux user runs them in a clean environment with a home of the test's own:
# each run stays under 64 MB, says the file once on standard error with its size, and
# leaves it as it is (its size, sparse). The installer refuses with 99 before it writes
# anything; a login's check runs nothing else. The time of each run is noted, not judged.
set -uo pipefail
source "$(dirname "$0")/support/testlib.bash" "$@"
DIST=$BUILD/dist
TICKWELL=$BUILD/tickwell
export LC_ALL=C
home=$tmp/home
C=$tmp/C
mkdir -p "$home" "$C"
big=$((3 << 30))
max_kb=$((64 << 10))

# The user's programs see only what a login gives them; each run's peak memory and time go
# to $tmp/usage, its outputs to $tmp/out and $tmp/err. A run that reads such a file whole
# after all is stopped by its address space and a timeout, not left to take the machine's.
as_user() {
  (
    ulimit -v $((1 << 20))
    exec env -i PATH=/usr/bin:/bin HOME="$home" SHELL=/bin/bash TICKWELL_DRIVE_C="$C" \
      TICKWELL_TODAY=1993-12-23 /usr/bin/time -o "$tmp/usage" -f '%M %e' timeout 60 "$@" \
      </dev/null >"$tmp/out" 2>"$tmp/err"
  )
}
(cd "$DIST" && as_user ./TAVSETUP.EXE) || fatal "installation: $(cat "$tmp/out")"
as_user "$TICKWELL" export && cp "$tmp/out" "$tmp/notes.txt" || fail "export: $(cat "$tmp/err")"

# name | host path | commands that read it (;-separated) | the exit status wanted of each
# (- for any: another part of the run decides it)
cases=(
  "C:\\AUTOEXEC.BAT|$C/AUTOEXEC.BAT|boot;install;uninstall|-;99;1"
  "C:\\AUTOEXEC.REM|$C/AUTOEXEC.REM|install|99"
  "C:\\REMCK.BAT|$C/REMCK.BAT|upcoming;add;check;import;export;edit;install;uninstall|0;0;-;0;0;0;99;1"
  "C:\\REMADD.BAT|$C/REMADD.BAT|edit;install;uninstall|-;99;1"
  "login script|$home/.profile|login status;login on|0;1"
  "bash's own login script|$home/.bash_profile|login status;login on|0;1"
  "zsh's login script|$home/.zprofile|login status;login on|0;1"
  "fish's file|$home/.config/fish/conf.d/tickwell.fish|login status;login on|0;1"
  "autostart entry|$home/.config/autostart/tickwell.desktop|login status;login on|0;1"
  "timer unit|$home/.config/systemd/user/tickwell-check.timer|login status;login on|0;1"
  "service unit|$home/.config/systemd/user/tickwell-check.service|login status;login on|0;1"
)
run_one() {
  case $1 in
    boot) as_user "$DIST/tickwell-cmd" --boot 'C:\AUTOEXEC.BAT' ;;
    add) as_user "$TICKWELL" add 12/25/93 Christmas ;;
    import) as_user "$TICKWELL" import "$tmp/notes.txt" ;;
    *) as_user "$TICKWELL" $1 ;;
  esac
}

for c in "${cases[@]}"; do
  IFS='|' read -r name path commands statuses <<<"$c"
  IFS=';' read -ra cmds <<<"$commands"
  IFS=';' read -ra wants <<<"$statuses"
  rm -f "$tmp/kept"
  [ -f "$path" ] && cp "$path" "$tmp/kept"
  mkdir -p "$(dirname "$path")"
  rm -f "$path"
  truncate -s 3G "$path" || fatal "no sparse file here"
  shown=$(basename "$path")
  case $path in "$C"/*) shown="C:\\\\$shown \\($path\\)" ;; *) shown=$path ;; esac
  for i in "${!cmds[@]}"; do
    what="$name, ${cmds[$i]}"
    run_one "${cmds[$i]}"
    rc=$(sed -n 's/^Command exited with non-zero status //p' "$tmp/usage")
    read -r kb secs < <(tail -n 1 "$tmp/usage")
    echo "bench: $what: ${secs}s, ${kb} KB"
    [ "${wants[$i]}" = - ] || [ "${rc:-0}" = "${wants[$i]}" ] || fail "$what: exit ${rc:-0}"
    [ "$kb" -lt $max_kb ] || fail "$what: $kb KB"
    line="$shown is $big bytes, more than the 1 MB Tickwell reads of such a file: it is not used, and is left as it is$"
    # At a login the line also says how to mend it.
    [ "${cmds[$i]}" = boot ] &&
      line="^tickwell: the login check cannot run: $shown is 3,221,225,472 bytes, past the 1 MB a boot file may hold; "
    said=$(grep -cE "$line" "$tmp/err")
    [ "$said" = 1 ] || fail "$what: said $said times: $(head -c 600 "$tmp/err")"
    [ "$(stat -c %s "$path")" = $big ] && [ "$(du -k "$path" | cut -f1)" -lt 1024 ] ||
      fail "$what: the file was changed"
  done
  case ${cmds[0]} in
    boot) [ ! -s "$tmp/out" ] || fail "the login's check ran on: $(head -c 300 "$tmp/out")" ;;
  esac
  rm -f "$path"
  [ -f "$tmp/kept" ] && cp "$tmp/kept" "$path"
done

# The installer's refusal comes before it writes anything, with a line naming the file.
rm -f "$C/AUTOEXEC.BAT" "$C/AUTOEXEC.REM"
truncate -s 3G "$C/AUTOEXEC.BAT"
find "$C" "$home" -printf '%p %s %T@\n' | sort >"$tmp/before"
(cd "$DIST" && as_user ./TAVSETUP.EXE)
grep -q 'Installation failed: C:.AUTOEXEC.BAT is 3221225472 bytes, more than the 1 MB a boot or command file may hold.' \
  "$tmp/out" || fail "install's line: $(tail -n 2 "$tmp/out")"
find "$C" "$home" -printf '%p %s %T@\n' | sort >"$tmp/after"
cmp -s "$tmp/before" "$tmp/after" || fail "install wrote: $(diff "$tmp/before" "$tmp/after")"

finish
