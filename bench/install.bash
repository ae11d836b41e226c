# Sourced by the bench scripts: an installation of BUILD's dist/ made by TAVSETUP.EXE in the
# run's own folder $tmp, with $tmp/home as home and $tmp/C as drive C:, as a user's first
# install makes it. Ends the script, saying why, when the installation fails.
bench_install() {  # BUILD
  mkdir -p "$tmp/home" "$tmp/C"
  (cd "$1/dist" && env -i PATH=/usr/bin:/bin HOME="$tmp/home" SHELL=/bin/bash \
    TICKWELL_DRIVE_C="$tmp/C" ./TAVSETUP.EXE </dev/null >"$tmp/install.out") ||
    { echo "the installation failed:" >&2; cat "$tmp/install.out" >&2; exit 1; }
}
