#!/usr/bin/env bash
# Start-up of the window with its results, and its peak memory, against a
# bare Qt Widgets window of the same size, in the same run: the two are run
# in turn, RUNS times each, and the medians compared. A second baseline adds
# one line of text to the bare window: what Qt itself costs to show text.
# Usage: bench/window_startup.sh BUILD_DIR [RUNS]
# A Windows build (the windows-ui preset) runs under Wine, through its
# tree's wine-run, each start Wine's own included:
#   bench/window_startup.sh build/windows-ui 10
set -euo pipefail
build=${1:?build directory}
runs=${2:-30}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runner=()
if [ -x "$build/wine-run" ] && [ -f "$build/bench_startup_bare.exe" ]; then
  runner=("$build/wine-run")
  program() { echo "$build/bench_startup_$1.exe"; }
  "${runner[@]}" "$(program bare)" >/dev/null 2>&1  # the prefix made, Wine started
else
  program() { echo "$build/bench/bench_startup_$1"; }
fi

measure() {  # program, output file: one "seconds kilobytes" line per run
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$work/one" "${runner[@]}" "$1" >/dev/null 2>&1
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 )) $(cat "$work/one")" | awk '{ printf "%.6f %d\n", $1 / 1e6, $2 }' >>"$2"
}
for _ in $(seq "$runs"); do
  measure "$(program bare)" "$work/bare"
  measure "$(program text)" "$work/text"
  measure "$(program sdyav)" "$work/sdyav"
done
median() {  # file, column
  sort -n -k"$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}
bt=$(median "$work/bare" 1); bm=$(median "$work/bare" 2)
tt=$(median "$work/text" 1); tm=$(median "$work/text" 2)
st=$(median "$work/sdyav" 1); sm=$(median "$work/sdyav" 2)
awk -v bt="$bt" -v bm="$bm" -v tt="$tt" -v tm="$tm" -v st="$st" -v sm="$sm" -v n="$runs" 'BEGIN {
  printf "runs: %d each, medians, platform %s\n", n, ENVIRON["QT_QPA_PLATFORM"]
  printf "bare window:  %.4f s, peak %d KiB\n", bt, bm
  printf "bare window with one line of text: %.4f s, peak %d KiB\n", tt, tm
  printf "sdyav window: %.4f s, peak %d KiB\n", st, sm
  printf "ratios sdyav / bare: start-up %.2f, peak memory %.2f\n", st / bt, sm / bm
  printf "ratios sdyav / bare with text: start-up %.2f, peak memory %.2f\n", st / tt, sm / tm
}'
