#!/bin/sh
# Runs a Windows test program under Wine with SDYAV_SPECIAL_FILES naming a
# folder of files Windows cannot make: a pipe, links to it, to /dev/zero
# and to /dev/ptmx, a folder, and each of those as plan.pgw in a folder of
# its own (w-pipe, w-to-pipe, w-to-zero, w-folder), as the Linux side of
# tests/ui/situation_tests.cpp makes them for itself.
# Usage: device_files.sh WINE_RUNNER PROGRAM [ARGS...]
set -eu
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkfifo "$dir/pipe"
ln -s "$dir/pipe" "$dir/to-pipe"
ln -s /dev/zero "$dir/to-zero"
ln -s /dev/ptmx "$dir/to-ptmx"
mkdir "$dir/folder" "$dir/w-pipe" "$dir/w-to-pipe" "$dir/w-to-zero" \
  "$dir/w-folder" "$dir/w-folder/plan.pgw"
mkfifo "$dir/w-pipe/plan.pgw"
ln -s "$dir/pipe" "$dir/w-to-pipe/plan.pgw"
ln -s /dev/zero "$dir/w-to-zero/plan.pgw"
# Wine's drive Z: is the root of the Linux file system.
SDYAV_SPECIAL_FILES="Z:$dir" "$@"
