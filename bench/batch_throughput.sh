#!/usr/bin/env bash
# Times sdyav-batch on a generated file of scenarios against a baseline that
# only reads the same file and writes as many bytes, in the same run.
# Usage: bench/batch_throughput.sh BUILD_DIR [SCENARIOS]
set -euo pipefail
build=${1:?build directory}
count=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -v n="$count" -f "$(dirname "$0")/scenarios.awk" >"$work/in.csv"

"$build/batch/sdyav-batch" <"$work/in.csv" >"$work/out.csv"
bytes=$(stat -c %s "$work/out.csv")

best() {  # prints the best wall time of 5 runs, in seconds
  local best=999999 start end
  for _ in 1 2 3 4 5; do
    start=$(date +%s.%N)
    "$@" <"$work/in.csv" >/dev/null 2>/dev/null
    end=$(date +%s.%N)
    best=$(awk -v a="$best" -v s="$start" -v e="$end" 'BEGIN { t = e - s; print (t < a ? t : a) }')
  done
  echo "$best"
}
tool=$(best "$build/batch/sdyav-batch")
base=$(best "$build/bench/bench_copy_baseline" "$bytes")
# It streams: peak memory for the whole file and for its first thousand lines.
head -n 1001 "$work/in.csv" >"$work/small.csv"
peak() { /usr/bin/time -f %M "$build/batch/sdyav-batch" <"$1" 2>&1 >/dev/null | tail -1; }
echo "peak memory: $(peak "$work/in.csv") KiB for $count scenarios, $(peak "$work/small.csv") KiB for 1000"
awk -v n="$count" -v t="$tool" -v b="$base" -v in_b="$(stat -c %s "$work/in.csv")" -v out_b="$bytes" 'BEGIN {
  printf "scenarios: %d (input %.1f MB, output %.1f MB)\n", n, in_b / 1e6, out_b / 1e6
  printf "sdyav-batch: %.3f s, %.0f scenarios/s\n", t, n / t
  printf "baseline (read input, write as many bytes): %.3f s\n", b
  printf "ratio sdyav-batch / baseline: %.2f\n", (b > 0 ? t / b : 0)
}'
