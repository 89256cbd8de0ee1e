#!/usr/bin/env bash
# Times what sdyav-batch costs beyond its plain run, each against that plain
# run in the same build, at --jobs 1 and at the default jobs: --details
# (the same input, more output) and quoted input (every field quoted, the
# same output). With an earlier build beside, both builds take turns in one
# run, so before and after meet the same load.
# Usage: bench/batch_details_quoted.sh BUILD_DIR [SCENARIOS]
#   BENCH_CPUS=0,1    runs everything under taskset -c 0,1 (the default jobs
#                     are then the cores of that set)
#   BENCH_RUNS=N      runs of each, best and median reported (default 7)
#   BENCH_BEFORE=DIR  an earlier build (DIR/batch/sdyav-batch), timed alike
#   BENCH_OUT=DIR     each timed run writes a file in DIR (/dev/shm, a disk)
#                     instead of /dev/null, so that the system's cost of
#                     storing the bytes is in the figures too
set -euo pipefail
build=${1:?build directory}
count=${2:-1000000}
runs=${BENCH_RUNS:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pin=()
if [ -n "${BENCH_CPUS:-}" ]; then
  pin=(taskset -c "$BENCH_CPUS")
fi
builds=(after)
declare -A tool=([after]=$build/batch/sdyav-batch)
if [ -n "${BENCH_BEFORE:-}" ]; then
  builds=(before after)
  tool[before]=$BENCH_BEFORE/batch/sdyav-batch
fi

awk -v n="$count" -f "$(dirname "$0")/scenarios.awk" >"$work/plain.csv"
# Every field quoted; the header as it was.
awk 'NR == 1 { print; next } { gsub(/[^,]+/, "\"&\""); print }' "$work/plain.csv" >"$work/quoted.csv"

# A contender: build, jobs (1 or default), kind (plain, details, quoted).
run() {  # build, jobs, kind, [output]
  local jobs=()
  [ "$2" = 1 ] && jobs=(--jobs 1)
  local input=$work/plain.csv extra=()
  case $3 in
    details) extra=(--details) ;;
    quoted) input=$work/quoted.csv ;;
  esac
  "${pin[@]}" "${tool[$1]}" "${jobs[@]}" "${extra[@]}" <"$input" >"${4:-$sink}" 2>/dev/null
}
sink=/dev/null
if [ -n "${BENCH_OUT:-}" ]; then
  sink=$(mktemp -p "$BENCH_OUT" bench-out.XXXXXX)
  trap 'rm -rf "$work" "$sink"' EXIT
fi

contenders=()
for b in "${builds[@]}"; do
  for jobs in 1 default; do
    for kind in plain details quoted; do
      contenders+=("$b $jobs $kind")
    done
  done
done

# In each build the same bytes at every job count, and quoted input as
# plain (builds may differ from one another where the output was meant to
# change).
for b in "${builds[@]}"; do
  for kind in plain details; do
    run "$b" 1 "$kind" "$work/$b.$kind.out"
  done
done
for c in "${contenders[@]}"; do
  read -r b jobs kind <<<"$c"
  want=$kind
  [ "$kind" = quoted ] && want=plain
  run "$b" "$jobs" "$kind" "$work/check.out"
  cmp -s "$work/check.out" "$work/$b.$want.out" ||
    { echo "$c: other bytes than the same build's at --jobs 1" >&2; exit 1; }
done

# The contenders take turns run by run, so a change in the machine's load
# falls on all of them alike.
declare -A times=()
for _ in $(seq "$runs"); do
  for c in "${contenders[@]}"; do
    read -r b jobs kind <<<"$c"
    # The former output's pages freed before the clock starts.
    [ "$sink" = /dev/null ] || : >"$sink"
    start=$(date +%s.%N)
    run "$b" "$jobs" "$kind"
    end=$(date +%s.%N)
    times[$c]+="$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }') "
  done
done
stats() { tr ' ' '\n' <<<"${times[$1]}" | grep . | sort -g | awk '{ t[NR] = $1 } END { print t[1], t[int((NR + 1) / 2)] }'; }

echo "machine: $(nproc --all) cores, this run may use $("${pin[@]}" nproc) (${BENCH_CPUS:-no taskset});" \
  "load average $(cut -d ' ' -f 1-3 /proc/loadavg); best and median of $runs runs;" \
  "$count scenarios ($(stat -c %s "$work/plain.csv") bytes plain, $(stat -c %s "$work/quoted.csv") quoted;" \
  "output $(stat -c %s "$work/after.plain.out") bytes plain, $(stat -c %s "$work/after.details.out") with --details," \
  "to $sink)"
printf "\n%-36s %9s %9s %9s %9s\n" "" "best s" "median s" "ratio" "(med.)"
for b in "${builds[@]}"; do
  for jobs in 1 default; do
    read -r base_best base_med <<<"$(stats "$b $jobs plain")"
    for kind in plain details quoted; do
      read -r best med <<<"$(stats "$b $jobs $kind")"
      label="$b, "
      [ "$jobs" = 1 ] && label+="--jobs 1" || label+="default jobs"
      case $kind in
        details) label+=", --details" ;;
        quoted) label+=", quoted input" ;;
      esac
      awk -v l="$label" -v b="$best" -v m="$med" -v bb="$base_best" -v bm="$base_med" 'BEGIN {
        printf "%-36s %9.3f %9.3f %9.2f %9.2f\n", l, b, m, b / bb, m / bm
      }'
    done
  done
done
echo
echo "ratio: the best time over the best of the same build's plain run at the" \
  "same jobs (median over median)"
