#!/usr/bin/env bash
# Wheel notches over a map of 10,000 x 10,000 pixels in the zone window's
# map view against a plain view drawing only the visible part of the same
# image, and the peak memory of each against the image's own size; and the
# map view's notches while its halved copies are still being made
# ("opening"). They are run in turn, RUNS times each, and the medians
# compared.
# Usage: bench/map_zoom.sh BUILD_DIR [RUNS]
#   BENCH_CPUS=0,1     runs everything under taskset -c 0,1
#   BENCH_BEFORE=DIR   an earlier build's bench_map_zoom, run alongside, so
#                      that before and after come from one run
#   BENCH_SWEEPS=N     sweeps from the whole map to 1:1 and back per run (2)
set -euo pipefail
build=${1:?build directory}
runs=${2:-5}
sweeps=${BENCH_SWEEPS:-2}
before=${BENCH_BEFORE:-}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pin=()
if [ -n "${BENCH_CPUS:-}" ]; then
  pin=(taskset -c "$BENCH_CPUS")
fi
names=(plain mapview opening)
declare -A program=([plain]="$build/bench/bench_map_zoom plain" [mapview]="$build/bench/bench_map_zoom mapview"
  [opening]="$build/bench/bench_map_zoom opening")
if [ -n "$before" ]; then
  names+=(before)
  program[before]="$before/bench/bench_map_zoom mapview"
fi
for _ in $(seq "$runs"); do
  for name in "${names[@]}"; do
    read -r -a cmd <<<"${program[$name]}"
    "${pin[@]}" "${cmd[@]}" "$sweeps" 2>/dev/null >>"$work/$name"
  done
done
median() {  # file, column
  sort -g -k"$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}
echo "runs: $runs each, $sweeps sweeps a run, medians; cores: ${BENCH_CPUS:-all} ($("${pin[@]}" nproc)); platform $QT_QPA_PLATFORM"
pm=$(median "$work/plain" 1)
for name in "${names[@]}"; do
  f=$work/$name
  awk -v name="$name" -v pm="$pm" -v m="$(median "$f" 1)" -v n="$(median "$f" 2)" \
    -v x="$(median "$f" 3)" -v peak="$(median "$f" 4)" -v base="$(median "$f" 5)" \
    -v img="$(median "$f" 6)" -v ready="$(median "$f" 7)" 'BEGIN {
    printf "%-8s notch %.2f ms (%.2f x plain), near 1:1 %.2f ms, slowest %.1f ms;", name, m, m / pm, n, x
    printf " peak %.0f MiB, %.2f x the image (%.0f MiB), %.2f x over the %.0f MiB before the map", peak / 1024, peak / img, img / 1024, (peak - base) / img, base / 1024
    if (ready >= 0) printf "; copies ready in %.0f ms", ready
    printf "\n"
  }'
done
