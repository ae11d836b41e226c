#!/usr/bin/env bash
# Installs the Debian packages that building and testing Tickwell need, when missing.
# Packages named as arguments are wanted too (CI asks for its compilers this way).
set -euo pipefail
# To build (libical-dev for the iCalendar of tickwell export --ics and import,
# nlohmann-json3-dev for the --json of the daily commands), then to test (python3-icalendar
# reads the exported calendars as a parser other than libical; zsh and fish load the
# completion scripts; tickwell sync is tested against a real Radicale through vdirsyncer,
# with curl as the phone and khal reading the same vdir).
build_packages=(g++ cmake make pkg-config libncurses-dev libglib2.0-dev libical-dev
                nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev)
test_packages=(tmux strace dbus-daemon python3-gi python3-icalendar zsh fish systemd man-db
               groff-base dpkg-dev file lintian vdirsyncer radicale khal curl libsecret-tools)
packages=("${build_packages[@]}" "${test_packages[@]}" "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
echo "Installing ${missing[*]} ..." >&2
$sudo apt-get update -q >&2
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
