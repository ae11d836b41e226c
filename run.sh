#!/usr/bin/env bash
# Installs the packages a fresh Debian machine lacks, builds Tickwell, installs the build
# for you, its programs stripped as a package's are (tickwell and tickwell-cmd in
# ~/.local/bin, the distribution folder with tickwell-calendar in ~/.local/lib/tickwell, the
# man pages in ~/.local/share/man, the shells' completion under ~/.local/share), installs
# Tickwell on the default drive C: when it is not installed yet, and runs the reminder check
# there, as a PC does at every start. What your login shell needs to find tickwell (and to
# complete it) it says in a line or two.
set -euo pipefail
cd "$(dirname "$0")"
bash .ci/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

# A user's build never stops on a warning, whatever an earlier CI-style run left cached.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_WERROR=OFF >/dev/null
cmake --build build -j"$jobs" --target tavok tavsetup tickwell-cmd tickwell-calendar tickwell starter_data docs_gz >/dev/null

: "${HOME:?HOME is not set: there is no home folder to install into}"
prefix=$HOME/.local
cmake --install build --prefix "$prefix" --strip >/dev/null
tickwell=$prefix/bin/tickwell

drive_c=${TICKWELL_DRIVE_C:-${XDG_DATA_HOME:-$HOME/.local/share}/tickwell/C}
if [ ! -x "$drive_c/TAVO/TAVOK.EXE" ] || [ ! -f "$drive_c/REMCK.BAT" ]; then
  "$tickwell" install
fi

# The login shell: $SHELL, else the account's.
login_shell=${SHELL:-$(getent passwd "$(id -un)" 2>/dev/null | cut -d: -f7)}
login_shell=${login_shell##*/}
export_line="export PATH=\"$prefix/bin:\$PATH\""
case ":$PATH:" in
  *":$prefix/bin:"*) ;;
  *)
    say="tickwell is in $prefix/bin, which is not on your PATH yet"
    case $login_shell in
      zsh) echo "$say: add this line to ~/.zprofile and log in again (or type it now): $export_line" ;;
      fish) echo "$say: type this once in fish: fish_add_path $prefix/bin" ;;
      *)
        # bash reads the first of these that exists at a login, sh and the others ~/.profile.
        script=~/.profile
        if [ "$login_shell" = bash ]; then
          for f in ~/.bash_profile ~/.bash_login; do
            [ -f "$f" ] && { script=$f; break; }
          done
        fi
        shown="~/${script#"$HOME"/}"
        if grep -qs 'PATH=.*\.local/bin' "$script"; then
          echo "$say: log in again (your $shown adds it now that it exists) or type: $export_line"
        else
          echo "$say: add this line to $shown and log in again (or type it now): $export_line"
        fi
        ;;
    esac
    ;;
esac
# zsh looks for completions only in the folders of its fpath.
zsh_completion=$prefix/share/zsh/site-functions
if [ "$login_shell" = zsh ] && ! grep -qsF "$zsh_completion" ~/.zshrc; then
  echo "For tickwell's completion in zsh, add this line to ~/.zshrc before compinit: fpath=(\"$zsh_completion\" \$fpath)"
fi
exec "$tickwell" check
