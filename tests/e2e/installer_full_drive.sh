#!/usr/bin/env bash
# TAVSETUP on a drive C: that is a small tmpfs, over a boot file, its backup and a command
# file of the user's own: on 200 KB, far too small for the program; then on one that holds
# the program by the drive's DOS figures but not in the tmpfs's own pages, so that the copy
# itself runs out of room. Each run ends with 99 and the free-space lines, and leaves the
# drive byte for byte as it was and no login line. Mounting needs root: without it the test
# says so and passes.
set -uo pipefail

# A mount namespace of our own, where one is to be had: the mounts go with the test, also
# when it is killed.
if [ -z "${TW_OWN_MOUNTS:-}" ] && unshare -m --propagation private true 2>/dev/null; then
  TW_OWN_MOUNTS=1 exec unshare -m --propagation private bash "$0" "$@"
fi

source "$(dirname "$0")/support/testlib.bash" "$@"
DIST=$BUILD/dist
at_exit 'umount "$tmp/C" 2>/dev/null'
mkdir "$tmp/C"
if [ "$(id -u)" != 0 ] || ! mount -t tmpfs -o size=200k tmpfs "$tmp/C" 2>/dev/null; then
  echo "SKIP: installer on a full drive (mounting a tmpfs needs root)"
  exit 0
fi
umount "$tmp/C"

# Every name on the drive with its kind, mode and link, and every file's bytes.
drive_state() {
  (cd "$tmp/C" && find . -printf '%p %y %m %l\n' | sort && find . -type f -exec md5sum {} + | sort)
}
round() { echo $((($1 + $2 - 1) / $2 * $2)); }

TITLE='     Tickwell  Installation\n\nPlease wait a moment while we check out your PC ...\n\n'
LAST='\nYou need to free up some space on it then re-install.'

exe=$(stat -c %s "$DIST/TAVOK.EXE")
dat=$(stat -c %s "$DIST/TAVOK.DAT")
# Below 32 MB the drive reports clusters of 512 bytes, of which the run counts one for each
# of the folder, the two command files, the boot file and its backup; the tmpfs gives every
# file whole pages, three of them taken by the user's files.
counted=$(($(round "$exe" 512) + $(round "$dat" 512) + 5 * 512))
for size in 200k $(($(round "$counted" 4096) + 3 * 4096)); do
  mount -t tmpfs -o "size=$size" tmpfs "$tmp/C" || { fail "mount size=$size"; continue; }
  printf 'PATH C:\\DOS\r\n' >"$tmp/C/AUTOEXEC.BAT"
  chmod 640 "$tmp/C/AUTOEXEC.BAT"
  printf 'an older backup' >"$tmp/C/AUTOEXEC.REM"
  printf 'an older check' >"$tmp/C/REMCK.BAT"
  before=$(drive_state)
  free=$(df -B1 --output=avail "$tmp/C" | tail -1 | tr -d ' ')
  (cd "$DIST" && env -i PATH="$PATH" HOME="$tmp" TICKWELL_DRIVE_C="$tmp/C" \
    ./TAVSETUP.EXE </dev/null >"$tmp/out")
  rc=$?
  [ $rc = 99 ] || fail "size=$size: exit $rc"
  said="\nDrive C does not have enough free space. It only has $(round $((free - 511)) 512).$LAST"
  [ "$(tail -c "$(printf "$said" | wc -c)" "$tmp/out")" = "$(printf "$said")" ] ||
    fail "size=$size: output: $(cat "$tmp/out")"
  head -c "$(printf "$TITLE" | wc -c)" "$tmp/out" | cmp -s - <(printf "$TITLE") ||
    fail "size=$size: no title"
  [ "$(drive_state)" = "$before" ] || fail "size=$size: the drive changed: $(diff <(echo "$before") <(drive_state))"
  [ -e "$tmp/.profile" ] && fail "size=$size: the login line was added"
  # The second drive passes the count: the copy is what fails, and the run is taken back.
  [ "$size" = 200k ] || grep -q '^Insufficient disk space$' "$tmp/out" ||
    fail "size=$size: the copy was not reached: $(cat "$tmp/out")"
  umount "$tmp/C"
done

finish
