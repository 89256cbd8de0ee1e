#!/usr/bin/env bash
# Every choice combination with quantities and distances across the whole
# five-digit range, through the WebAssembly batch tool under Node and the
# native one: the outputs must be the same bytes, and with --details on a
# part of them.
# Usage: batch_digits.sh NODE SDYAV_BATCH_JS NATIVE_SDYAV_BATCH
set -euo pipefail
node=$1
wasm=$2
native=$3
if [ ! -x "$native" ]; then
  echo "no native sdyav-batch at $native: comparison skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 288 combinations x 3500 quantity/distance pairs: about a million lines,
# every pair of the range's edges (0, 1, 99999...) included, and a few lines
# the reader must refuse.
awk -v n=$((288 * 3500)) -v edges=1 -v bad=1 \
  -f "$(dirname "$0")/../../bench/scenarios.awk" >"$work/in.csv"

status_native=0
status_wasm=0
"$native" <"$work/in.csv" >"$work/native.csv" 2>"$work/native.err" || status_native=$?
"$node" "$wasm" <"$work/in.csv" >"$work/wasm.csv" 2>"$work/wasm.err" || status_wasm=$?
lines=$(wc -l <"$work/in.csv")
if [ "$status_native" != "$status_wasm" ]; then
  echo "exit status: native $status_native, WebAssembly $status_wasm" >&2
  exit 1
fi
cmp "$work/native.err" "$work/wasm.err" || { diff "$work/native.err" "$work/wasm.err" | head; exit 1; }
if ! cmp -s "$work/native.csv" "$work/wasm.csv"; then
  echo "the digits differ:" >&2
  diff "$work/native.csv" "$work/wasm.csv" | head -20 >&2
  exit 1
fi
echo "$lines lines: WebAssembly and native outputs identical ($(wc -c <"$work/native.csv") bytes)"

# --details too, on a part of them: the verdict by the accepted depth, the
# times and lengths with their grouped digits, worded alike.
head -n 50001 "$work/in.csv" >"$work/details.csv"
"$native" --details <"$work/details.csv" >"$work/native-details.csv" 2>/dev/null || true
"$node" "$wasm" --details <"$work/details.csv" >"$work/wasm-details.csv" 2>/dev/null || true
if ! cmp -s "$work/native-details.csv" "$work/wasm-details.csv"; then
  echo "the details differ:" >&2
  diff "$work/native-details.csv" "$work/wasm-details.csv" | head -20 >&2
  exit 1
fi
echo "--details: WebAssembly and native outputs identical ($(wc -c <"$work/native-details.csv") bytes)"
