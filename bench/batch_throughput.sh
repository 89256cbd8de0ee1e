#!/usr/bin/env bash
# Times sdyav-batch on a generated file of scenarios at --jobs 1, --jobs 2 and
# the default against a baseline that only reads the same file and writes as
# many bytes, in the same run, and gives the peak memory of each.
# Usage: bench/batch_throughput.sh BUILD_DIR [SCENARIOS]
#   BENCH_CPUS=0,1  runs everything under taskset -c 0,1 (the default jobs
#                   are then the cores of that set)
#   BENCH_RUNS=N    runs of each, best and median reported (default 7)
set -euo pipefail
build=${1:?build directory}
count=${2:-1000000}
runs=${BENCH_RUNS:-7}
tool=$build/batch/sdyav-batch
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pin=()
if [ -n "${BENCH_CPUS:-}" ]; then
  pin=(taskset -c "$BENCH_CPUS")
fi

awk -v n="$count" -f "$(dirname "$0")/scenarios.awk" >"$work/in.csv"
"$tool" --jobs 1 <"$work/in.csv" >"$work/out.csv"
bytes=$(stat -c %s "$work/out.csv")
"${pin[@]}" "$tool" <"$work/in.csv" | cmp -s - "$work/out.csv" ||
  { echo "the default jobs give other bytes than --jobs 1" >&2; exit 1; }

# Prints "best median" wall seconds of the runs. The contenders take turns
# run by run, so a change in the machine's load falls on all of them alike.
declare -A times=()
names=(baseline jobs1 jobs2 default)
command_of() {
  case $1 in
    baseline) echo "$build/bench/bench_copy_baseline $bytes" ;;
    jobs1) echo "$tool --jobs 1" ;;
    jobs2) echo "$tool --jobs 2" ;;
    default) echo "$tool" ;;
  esac
}
for _ in $(seq "$runs"); do
  for name in "${names[@]}"; do
    read -r -a cmd <<<"$(command_of "$name")"
    start=$(date +%s.%N)
    "${pin[@]}" "${cmd[@]}" <"$work/in.csv" >/dev/null 2>/dev/null
    end=$(date +%s.%N)
    times[$name]+="$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }') "
  done
done
stats() { tr ' ' '\n' <<<"${times[$1]}" | grep . | sort -g | awk '{ t[NR] = $1 } END { print t[1], t[int((NR + 1) / 2)] }'; }
peak() {  # KiB
  read -r -a cmd <<<"$(command_of "$1")"
  "${pin[@]}" /usr/bin/time -f %M "${cmd[@]}" <"$2" 2>&1 >/dev/null | tail -1
}
head -n 1001 "$work/in.csv" >"$work/small.csv"

echo "machine: $(nproc --all) cores, this run may use $("${pin[@]}" nproc) (${BENCH_CPUS:-no taskset});" \
  "load average $(cut -d ' ' -f 1-3 /proc/loadavg); best and median of $runs runs"
awk -v n="$count" -v in_b="$(stat -c %s "$work/in.csv")" -v out_b="$bytes" 'BEGIN {
  printf "scenarios: %d (input %.1f MB, output %.1f MB)\n", n, in_b / 1e6, out_b / 1e6
  printf "%-34s %9s %9s %12s %7s %7s %10s %10s\n", "", "best s", "median s", "scenarios/s",
    "ratio", "(med.)", "peak KiB", "1000 rows"
}'
read -r base_best base_med <<<"$(stats baseline)"
for name in "${names[@]}"; do
  read -r best med <<<"$(stats "$name")"
  case $name in
    baseline) label="baseline (read, write as many bytes)" ;;
    jobs1) label="sdyav-batch --jobs 1" ;;
    jobs2) label="sdyav-batch --jobs 2" ;;
    default) label="sdyav-batch (default jobs)" ;;
  esac
  awk -v l="$label" -v n="$count" -v b="$best" -v m="$med" -v bb="$base_best" -v bm="$base_med" \
    -v p="$(peak "$name" "$work/in.csv")" -v s="$(peak "$name" "$work/small.csv")" 'BEGIN {
    printf "%-34s %9.3f %9.3f %12.0f %7.2f %7.2f %10d %10d\n", l, b, m, n / b, b / bb, m / bm, p, s
  }'
done
echo "ratio: the best time over the baseline's best (median over median);" \
  "peak: maximum resident set for the whole file and for its first 1000 rows"
