#!/usr/bin/env bash
# Times sdyav-batch at --jobs 1, --jobs 2 and the default against a baseline
# that only reads the same input and writes as many bytes, in the same run,
# and gives the peak memory of each, on four inputs: generated scenarios
# read from a file, the same through a pipe, the same with every field
# quoted (as some spreadsheets write), and 20 million blank lines around
# them.
# Usage: bench/batch_throughput.sh BUILD_DIR [SCENARIOS]
#   BENCH_CPUS=0,1     runs everything under taskset -c 0,1 (the default jobs
#                      are then the cores of that set)
#   BENCH_RUNS=N       runs of each, best and median reported (default 7)
#   BENCH_BEFORE=DIR   an earlier build, timed alongside (--jobs 1 and the
#                      default), so that before and after come from one run
#   BENCH_INPUTS="file pipe quoted blank"  the inputs to time
set -euo pipefail
build=${1:?build directory}
count=${2:-1000000}
runs=${BENCH_RUNS:-7}
before=${BENCH_BEFORE:-}
inputs=(${BENCH_INPUTS:-file pipe quoted blank})
tool=$build/batch/sdyav-batch
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pin=()
if [ -n "${BENCH_CPUS:-}" ]; then
  pin=(taskset -c "$BENCH_CPUS")
fi

awk -v n="$count" -f "$(dirname "$0")/scenarios.awk" >"$work/file.csv"
# Every field quoted; the header as it was.
awk 'NR == 1 { print; next } { gsub(/[^,]+/, "\"&\""); print }' "$work/file.csv" >"$work/quoted.csv"
# 20 million blank lines between the header and a thousand scenarios.
{
  head -n 1 "$work/file.csv"
  head -c 20000000 /dev/zero | tr '\0' '\n'
  sed -n '2,1001p' "$work/file.csv"
} >"$work/blank.csv"

head -n 1001 "$work/file.csv" >"$work/small.csv"

source_of() {  # input name: the file it reads
  case $1 in
    pipe) echo "$work/file.csv" ;;
    *) echo "$work/$1.csv" ;;
  esac
}

# Runs a contender on an input, output to /dev/null or to $3.
run() {  # contender, input, [output]
  local cmd file
  read -r -a cmd <<<"$(command_of "$1" "$2")"
  file=$(source_of "$2")
  if [ "$2" = pipe ]; then
    cat "$file" | "${pin[@]}" "${cmd[@]}" >"${3:-/dev/null}" 2>/dev/null
  else
    "${pin[@]}" "${cmd[@]}" <"$file" >"${3:-/dev/null}" 2>/dev/null
  fi
}

names=(baseline jobs1 jobs2 default)
if [ -n "$before" ]; then
  names+=(before-jobs1 before-default)
fi
command_of() {  # contender, input
  case $1 in
    baseline) echo "$build/bench/bench_copy_baseline ${bytes[$2]}" ;;
    jobs1) echo "$tool --jobs 1" ;;
    jobs2) echo "$tool --jobs 2" ;;
    default) echo "$tool" ;;
    before-jobs1) echo "$before/batch/sdyav-batch --jobs 1" ;;
    before-default) echo "$before/batch/sdyav-batch" ;;
  esac
}
label_of() {
  case $1 in
    baseline) echo "baseline (read, write as many bytes)" ;;
    jobs1) echo "sdyav-batch --jobs 1" ;;
    jobs2) echo "sdyav-batch --jobs 2" ;;
    default) echo "sdyav-batch (default jobs)" ;;
    before-jobs1) echo "earlier build --jobs 1" ;;
    before-default) echo "earlier build (default jobs)" ;;
  esac
}

declare -A bytes=()
bytes[small]=$("$tool" --jobs 1 <"$work/small.csv" | wc -c)
for input in "${inputs[@]}"; do
  file=$(source_of "$input")
  "$tool" --jobs 1 <"$file" >"$work/out.csv"
  bytes[$input]=$(stat -c %s "$work/out.csv")
  run default "$input" "$work/default.csv"
  cmp -s "$work/default.csv" "$work/out.csv" ||
    { echo "$input: the default jobs give other bytes than --jobs 1" >&2; exit 1; }
  if [ -n "$before" ]; then
    run before-default "$input" "$work/before.csv"
    cmp -s "$work/before.csv" "$work/out.csv" ||
      { echo "$input: the earlier build gives other bytes" >&2; exit 1; }
  fi
done

# Prints "best median" wall seconds of the runs. The contenders take turns
# run by run, so a change in the machine's load falls on all of them alike.
declare -A times=()
for _ in $(seq "$runs"); do
  for input in "${inputs[@]}"; do
    for name in "${names[@]}"; do
      start=$(date +%s.%N)
      run "$name" "$input"
      end=$(date +%s.%N)
      times[$input.$name]+="$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }') "
    done
  done
done
stats() { tr ' ' '\n' <<<"${times[$1]}" | grep . | sort -g | awk '{ t[NR] = $1 } END { print t[1], t[int((NR + 1) / 2)] }'; }
peak() {  # KiB; contender, input
  local cmd
  read -r -a cmd <<<"$(command_of "$1" "$2")"
  "${pin[@]}" /usr/bin/time -f %M "${cmd[@]}" <"$(source_of "$2")" 2>&1 >/dev/null | tail -1
}

echo "machine: $(nproc --all) cores, this run may use $("${pin[@]}" nproc) (${BENCH_CPUS:-no taskset});" \
  "load average $(cut -d ' ' -f 1-3 /proc/loadavg); best and median of $runs runs"
for input in "${inputs[@]}"; do
  file=$(source_of "$input")
  case $input in
    file) what="$count scenarios from a file" ;;
    pipe) what="the same through a pipe (cat |)" ;;
    quoted) what="the same with every field quoted" ;;
    blank) what="20,000,000 blank lines and 1,000 scenarios" ;;
  esac
  lines=$(wc -l <"$file")
  awk -v w="$what" -v in_b="$(stat -c %s "$file")" -v out_b="${bytes[$input]}" 'BEGIN {
    printf "\n%s (input %.1f MB, output %.1f MB)\n", w, in_b / 1e6, out_b / 1e6
    printf "%-38s %9s %9s %12s %7s %7s %10s %10s\n", "", "best s", "median s", "lines/s", "ratio", "(med.)", "peak KiB", "1000 rows"
  }'
  read -r base_best base_med <<<"$(stats "$input.baseline")"
  for name in "${names[@]}"; do
    read -r best med <<<"$(stats "$input.$name")"
    small=-
    if [ "$input" = file ]; then
      small=$(peak "$name" small)
    fi
    awk -v l="$(label_of "$name")" -v n="$lines" -v b="$best" -v m="$med" -v bb="$base_best" \
      -v bm="$base_med" -v p="$(peak "$name" "$input")" -v s="$small" 'BEGIN {
      printf "%-38s %9.3f %9.3f %12.0f %7.2f %7.2f %10d %10s\n", l, b, m, n / b, b / bb, m / bm, p, s
    }'
  done
done
echo
echo "ratio: the best time over the baseline's best (median over median);" \
  "peak: maximum resident set for the whole input (the pipe's read from the file)" \
  "and for the first 1000 rows"
