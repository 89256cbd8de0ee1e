#!/bin/sh
# The committed table of the picture font's advances is what the script
# makes from the installed font files. Skipped (77) without fontTools or the
# fonts.
set -eu
python=$1 script=$2 table=$3 fonts=/usr/share/fonts/truetype/liberation
fallback=/usr/share/fonts/truetype/dejavu
"$python" -c 'import fontTools' 2>/dev/null || { echo "no fontTools"; exit 77; }
[ -f "$fonts/LiberationSans-Regular.ttf" ] || { echo "no Liberation Sans"; exit 77; }
[ -f "$fallback/DejaVuSans.ttf" ] || { echo "no DejaVu Sans"; exit 77; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$python" "$script" "$fonts" "$fallback" >"$out"
cmp "$out" "$table"
