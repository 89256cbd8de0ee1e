#!/bin/sh
# Runs a test program with SDYAV_SMALL_DISK naming a folder on a file system
# of 64 KiB of its own, mounted in a mount namespace of this run alone (root
# only; status 77, a skip, where that cannot be). A Windows program under
# Wine needs a prefix started inside that namespace: SDYAV_WINEPREFIX.
# Usage: small_disk.sh PROGRAM [ARGS...]
set -eu
if [ "$(id -u)" != 0 ] || ! unshare -m true 2>/dev/null; then
  echo "cannot mount a small file system here (needs root and unshare)" >&2
  exit 77
fi
disk=$(mktemp -d)
trap 'rmdir "$disk"' EXIT
unshare -m sh -c '
  mount --make-rprivate / &&
  mount -t tmpfs -o size=64k sdyav-test "$0" || exit 77
  SDYAV_SMALL_DISK=$0 "$@"' "$disk" "$@"
