#!/usr/bin/env bash
# Times the Windows sdyav-batch.exe under Wine against the Linux sdyav-batch on
# the same generated file of scenarios, in the same run, and checks that both
# write the same bytes. Wine adds its own cost (its start, its system calls),
# so the ratio is an upper bound for what the program costs on Windows itself.
# Then the .exe at several --jobs against its default: the default must be
# no slower than the best of them.
# Usage: bench/batch_wine.sh LINUX_BUILD WINDOWS_BUILD [SCENARIOS]
#   BENCH_RUNS=N  runs of each, the best reported (default 5)
#   e.g. bench/batch_wine.sh build/dev build/windows-cross
set -euo pipefail
linux=${1:?Linux build directory}/batch/sdyav-batch
windows=${2:?Windows build directory (preset windows-cross)}/batch/sdyav-batch.exe
wine=$2/wine-run
count=${3:-1000000}
# Output to tmpfs where there is one: the disk is not what is measured.
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -v n="$count" -f "$(dirname "$0")/scenarios.awk" >"$work/in.csv"
"$linux" <"$work/in.csv" >"$work/linux.csv"
"$wine" "$windows" <"$work/in.csv" >"$work/windows.csv"
cmp -s "$work/linux.csv" "$work/windows.csv" ||
  { echo "the Linux and Windows outputs differ" >&2; exit 1; }

# One wineserver for all the runs: its start is not the program's.
prefix=${SDYAV_WINEPREFIX:-$(realpath "$2")/wine}
WINEPREFIX=$prefix wineserver -p 600 || true
trap 'rm -rf "$work"; WINEPREFIX=$prefix wineserver -k 2>/dev/null || true' EXIT

# Prints the best wall time of the runs, in seconds. A run that wrote other
# than the whole output does not count: under load Wine has been seen to end
# a program at once, writing nothing.
best() {
  local best=999999 start end bytes
  for _ in $(seq "${BENCH_RUNS:-5}"); do
    start=$(date +%s.%N)
    "$@" <"$work/in.csv" >"$work/run.out" 2>/dev/null || true
    end=$(date +%s.%N)
    bytes=$(stat -c %s "$work/run.out")
    if [ "$bytes" = "$expected" ]; then
      best=$(awk -v a="$best" -v s="$start" -v e="$end" 'BEGIN { t = e - s; print (t < a ? t : a) }')
    fi
  done
  echo "$best"
}
expected=$(stat -c %s "$work/linux.csv")
lin=$(best "$linux")
win=$(best "$wine" "$windows")
# What Wine costs to start a program that does nothing of substance.
expected=$("$linux" --help | wc -c)
start_cost=$(best "$wine" "$windows" --help)
expected=$(stat -c %s "$work/linux.csv")
awk -v n="$count" -v l="$lin" -v w="$win" -v s="$start_cost" -v out_b="$(stat -c %s "$work/linux.csv")" 'BEGIN {
  printf "scenarios: %d, output %.1f MB, the same bytes from both\n", n, out_b / 1e6
  printf "Linux sdyav-batch: %.3f s, %.0f scenarios/s\n", l, n / l
  printf "sdyav-batch.exe under Wine: %.3f s, %.0f scenarios/s\n", w, n / w
  printf "Wine start of sdyav-batch.exe --help: %.3f s\n", s
  printf "ratio Wine / Linux: %.2f (%.2f without the start)\n", w / l, (w - s) / l
}'
for jobs in 1 2 3 4 6 8 "$(nproc)" default; do
  if [ "$jobs" = default ]; then
    t=$(best "$wine" "$windows")
  else
    t=$(best "$wine" "$windows" --jobs "$jobs")
  fi
  printf 'sdyav-batch.exe --jobs %s under Wine: %.3f s\n' "$jobs" "$t"
done
