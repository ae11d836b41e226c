# Sourced by the bench scripts: an installation of BUILD's dist/ made by TAVSETUP.EXE in a
# folder of the run's own, $tmp (removed at the script's end), with $tmp/home as home and
# $tmp/C as drive C:, as a user's first install makes it. Ends the script, saying why, when
# the installation fails.
bench_install() {  # BUILD
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  mkdir -p "$tmp/home" "$tmp/C"
  (cd "$1/dist" && env -i PATH=/usr/bin:/bin HOME="$tmp/home" SHELL=/bin/bash \
    TICKWELL_DRIVE_C="$tmp/C" ./TAVSETUP.EXE </dev/null >"$tmp/install.out") ||
    { echo "the installation failed:" >&2; cat "$tmp/install.out" >&2; exit 1; }
}

# The installation as the benches need it: its login line in the profile, and a check on
# the benches' day (1993-08-20, when no starting note is due) that prints its one line.
bench_installed_ok() {  # BUILD
  grep -q tickwell-login-check "$tmp/home/.profile" ||
    { echo "no login line in the profile" >&2; exit 1; }
  local out
  out=$(env -i PATH=/usr/bin:/bin TICKWELL_TODAY=1993-08-20 TICKWELL_DRIVE_C="$tmp/C" \
    HOME="$tmp/home" "$1/tickwell" check </dev/null)
  [ "$out" = "Checking for reminder notices ..." ] ||
    { echo "tickwell check printed: $out" >&2; exit 1; }
}
