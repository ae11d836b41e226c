#!/usr/bin/env bash
# ./run.sh as a new user runs it, with a home and XDG folders of the test's own: the build
# is installed into ~/.local (programs, distribution folder, man pages, completion), Tickwell
# on drive C:, the check runs, one line says that ~/.local/bin is not on the PATH and what to
# add for the login shell, and then the README's examples work as typed, by name. A second
# run installs nothing again.
#
# run.sh builds before it installs: here the build is the one under test, so a cmake of the
# test's own passes only "cmake --install" on to the real one, and the package check finds
# everything there. Nothing else is stood in for.
set -uo pipefail
source "$(dirname "$0")/support/testlib.bash" "$@"

# A source tree of run.sh and what it calls, with the build under test as its build/.
mkdir -p "$tmp/src/.ci" "$tmp/fake" "$tmp/home"
cp "$SRC/run.sh" "$tmp/src/"
cp "$SRC/.ci/deps.sh" "$tmp/src/.ci/"
ln -s "$BUILD" "$tmp/src/build"
real_cmake=$(command -v cmake)
cat >"$tmp/fake/cmake" <<SCRIPT
#!/bin/sh
[ "\$1" = --install ] && exec '$real_cmake' "\$@"
exit 0
SCRIPT
printf '#!/bin/sh\nprintf "install ok installed"\n' >"$tmp/fake/dpkg-query"
chmod +x "$tmp/fake/cmake" "$tmp/fake/dpkg-query"

home=$tmp/home
user_env=(env -i HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
          XDG_STATE_HOME="$home/.local/state" XDG_CACHE_HOME="$home/.cache" LC_ALL=C.UTF-8
          TICKWELL_TODAY=2027-01-01 SHELL=/bin/bash)
"${user_env[@]}" PATH="$tmp/fake:/usr/bin:/bin" bash "$tmp/src/run.sh" </dev/null >"$tmp/out" 2>"$tmp/err"
rc=$?
[ $rc = 0 ] || fail "run.sh: exit $rc: $(cat "$tmp/out" "$tmp/err")"
for f in bin/tickwell bin/tickwell-cmd lib/tickwell/TAVOK.EXE lib/tickwell/TAVSETUP.EXE \
  lib/tickwell/TAVOK.DAT share/man/man1/tickwell.1.gz share/man/man5/tickwell-notes.5.gz \
  share/bash-completion/completions/tickwell share/zsh/site-functions/_tickwell \
  share/fish/vendor_completions.d/tickwell.fish; do
  [ -e "$home/.local/$f" ] || fail "not installed: ~/.local/$f"
done
[ -f "$home/.local/share/tickwell/C/TAVO/TAVOK.DAT" ] || fail "Tickwell is not installed on C:"
grep -q "'$home/.local/bin/tickwell-cmd' --boot" "$home/.profile" ||
  fail "the login line does not run the installed tickwell-cmd: $(cat "$home/.profile")"
export_line="export PATH=\"$home/.local/bin:\$PATH\""
path_line="tickwell is in $home/.local/bin, which is not on your PATH yet: add this line to ~/.profile and log in again (or type it now): $export_line"
[ "$(grep -c "not on your PATH" "$tmp/out")" = 1 ] && grep -qxF "$path_line" "$tmp/out" ||
  fail "the PATH line: $(cat "$tmp/out")"
grep -q "New Year's Day" "$tmp/out" || fail "the check did not run: $(cat "$tmp/out")"

# The README's examples, by name, with ~/.local/bin on the PATH as the next login has it.
as_user() { "${user_env[@]}" PATH="$home/.local/bin:/usr/bin:/bin" "$@"; }
as_user tickwell check </dev/null >"$tmp/out" 2>&1 || fail "tickwell check: $(cat "$tmp/out")"
grep -q "New Year's Day" "$tmp/out" || fail "tickwell check: $(cat "$tmp/out")"
as_user tickwell export >"$tmp/out" 2>&1 || fail "tickwell export: $(cat "$tmp/out")"
grep -qx "Y 01/01/93 7 New Year's Day" "$tmp/out" || fail "tickwell export: $(cat "$tmp/out")"
if command -v man >/dev/null; then
  [ "$(as_user man -w tickwell 2>&1)" = "$home/.local/share/man/man1/tickwell.1.gz" ] ||
    fail "man tickwell finds: $(as_user man -w tickwell 2>&1)"
fi

# Each login shell is told what it needs: the file its login reads, or fish's own command;
# bash its ~/.bash_profile when there is one, and none when the script adds the folder.
path_for() {
  "${user_env[@]}" SHELL="$1" PATH="$tmp/fake:/usr/bin:/bin" bash "$tmp/src/run.sh" </dev/null 2>&1 |
    grep -e 'not on your PATH' -e 'completion in zsh'
}
say="tickwell is in $home/.local/bin, which is not on your PATH yet"
[ "$(path_for /usr/bin/zsh)" = "$say: add this line to ~/.zprofile and log in again (or type it now): $export_line
For tickwell's completion in zsh, add this line to ~/.zshrc before compinit: fpath=(\"$home/.local/share/zsh/site-functions\" \$fpath)" ] ||
  fail "zsh: $(path_for /usr/bin/zsh)"
[ "$(path_for /usr/bin/fish)" = "$say: type this once in fish: fish_add_path $home/.local/bin" ] ||
  fail "fish: $(path_for /usr/bin/fish)"
[ "$(path_for /bin/sh)" = "$path_line" ] || fail "sh: $(path_for /bin/sh)"
cp "$home/.profile" "$tmp/profile"
printf 'if [ -d "$HOME/.local/bin" ]; then PATH="$HOME/.local/bin:$PATH"; fi\n' >>"$home/.profile"
[ "$(path_for /bin/bash)" = "$say: log in again (your ~/.profile adds it now that it exists) or type: $export_line" ] ||
  fail "a ~/.profile that adds it: $(path_for /bin/bash)"
cp "$tmp/profile" "$home/.profile"
touch "$home/.bash_profile"
[ "$(path_for /bin/bash)" = "$say: add this line to ~/.bash_profile and log in again (or type it now): $export_line" ] ||
  fail "bash with a ~/.bash_profile: $(path_for /bin/bash)"
rm "$home/.bash_profile"

# Once more, now with ~/.local/bin on the PATH: no second installation, no PATH line.
as_user PATH="$tmp/fake:$home/.local/bin:/usr/bin:/bin" bash "$tmp/src/run.sh" </dev/null >"$tmp/out" 2>&1 ||
  fail "second run.sh: $(cat "$tmp/out")"
grep -q "not on your PATH\|Installation" "$tmp/out" && fail "second run.sh: $(cat "$tmp/out")"

finish
