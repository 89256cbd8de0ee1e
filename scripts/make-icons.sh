#!/usr/bin/env bash
# Draws the program's icons from ui/icons/sdyav.svg: the PNG sizes that the
# desktop's icon theme and the window use, and the Windows .ico. Run it after
# changing the SVG and commit what it writes.
set -euo pipefail
cd "$(dirname "$0")"
./ensure-packages.sh icons
cd ../ui/icons

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for size in 16 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" sdyav.svg -o "$tmp/sdyav-$size.png"
done
for size in 48 64 128 256; do
  cp "$tmp/sdyav-$size.png" "sdyav-$size.png"
done
convert "$tmp"/sdyav-{256,64,48,32,16}.png sdyav.ico
