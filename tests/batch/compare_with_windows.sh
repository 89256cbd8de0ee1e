#!/usr/bin/env bash
# Runs the same inputs through the Linux sdyav-batch and the Windows one (under
# Wine) and requires the same bytes on standard output and standard error and
# the same exit status: pow, the rounding to single and the number output of
# Windows' C runtime are not glibc's.
# Usage: tests/batch/compare_with_windows.sh LINUX_BUILD WINDOWS_BUILD [PER_CHOICE]
set -eEuo pipefail
# What failed, where set -e ends the script.
trap '[[ $- != *e* ]] || echo "compare_with_windows.sh: \"$BASH_COMMAND\" (line $LINENO) failed" >&2' ERR
cd "$(dirname "$0")/../.."
linux=$1/batch/sdyav-batch
windows=$2/batch/sdyav-batch.exe
wine=$2/wine-run
per_choice=${3:-300}
work=$2/compare
rm -rf "$work"
mkdir -p "$work/in"

# Every one of the 288 choices with PER_CHOICE quantity/distance pairs: the
# ends of the range, leading zeros, and a spread in between.
awk -v n=$((288 * per_choice)) -v edges=1 -f bench/scenarios.awk >"$work/in/sample.csv"
sed 's/$/\r/' "$work/in/sample.csv" >"$work/in/sample-crlf.csv"
# The dialect of Russian spreadsheets: ";", Windows-1251, CR LF; and UTF-8
# with a byte-order mark.
sed 's/,/;/g; s/$/\r/' "$work/in/sample.csv" | iconv -f UTF-8 -t CP1251 >"$work/in/sample-cp1251.csv"
{ printf '\xef\xbb\xbf'; cat "$work/in/sample.csv"; } >"$work/in/sample-bom.csv"
# A sheet's: Russian names, a column of its own first, the quantity's
# thousands split off by a no-break space.
{
  echo '№;Вещество;Устойчивость;Ветер;Хранилище;Местность;Количество;Расстояние'
  tail -n +2 "$work/in/sample.csv" |
    awk -F, -v OFS=';' '{ $1 = $1; if (length($6) > 3) $6 = substr($6, 1, length($6) - 3) "\xc2\xa0" substr($6, length($6) - 2); print NR, $0 }'
} | iconv -f UTF-8 -t CP1251 >"$work/in/sample-russian-cp1251.csv"
cp examples/scenarios.csv "$work/in/"
# The fuzz corpus, less the byte that picks the chunk size: bad lines, quotes,
# long fields, missing headers.
for f in tests/batch/fuzz/corpus/*; do
  tail -c +2 "$f" >"$work/in/corpus-$(basename "$f")"
done

runs=0
windows_status=0
# Set for the programs alone: bash itself has no Russian locale to set.
locale_env=()
run_windows() {  # input, arguments...
  local input=$1
  shift
  set +e
  env "${locale_env[@]}" "$wine" "$windows" "$@" <"$input" >"$work/windows.out" 2>"$work/windows.err"
  windows_status=$?
  set -e
}

# Empty when both sides gave the same bytes and status, else what differs;
# succeeds either way (diff's status would end the script before the retry).
difference() {  # Linux status
  if [ "$1" != "$windows_status" ]; then
    echo "exit status $1 on Linux, $windows_status on Windows"
    return 0
  fi
  local stream
  for stream in out err; do
    if ! cmp -s "$work/linux.$stream" "$work/windows.$stream"; then
      echo "standard $stream differs between Linux and Windows:"
      diff <(od -c "$work/linux.$stream") <(od -c "$work/windows.$stream") | head -20 || true
      return 0
    fi
  done
}

compare() {  # input, arguments...
  local input=$1 name linux_status first
  shift
  name="$(basename "$input")${*:+ $*}"
  set +e
  env "${locale_env[@]}" "$linux" "$@" <"$input" >"$work/linux.out" 2>"$work/linux.err"
  linux_status=$?
  set -e
  run_windows "$input" "$@"
  first=$(difference "$linux_status")
  if [ -n "$first" ]; then
    # On a loaded machine Wine has been seen to hand back a program's output
    # empty, about once in a few hundred runs: a difference counts when a
    # second run shows it again.
    run_windows "$input" "$@"
    if [ -n "$(difference "$linux_status")" ]; then
      echo "$name: $first" >&2
      exit 1
    fi
    echo "$name: Wine's first run differed, the second agreed: $first" >&2
  fi
  runs=$((runs + 1))
}

for input in "$work/in"/*; do
  compare "$input"
done
# Each dialect forced on the other's input, and the texts of the options.
compare "$work/in/sample.csv" --encoding=cp1251 --delimiter=";"
compare "$work/in/sample-cp1251.csv" --encoding=utf-8 --delimiter=,
compare "$work/in/scenarios.csv" --help
compare "$work/in/sample-russian-cp1251.csv" --details
compare "$work/in/sample.csv" --details --jobs 3
# In Russian, the messages and the help.
locale_env=(LC_ALL=ru_RU.UTF-8)
compare "$work/in/corpus-russian-header-own-columns" --details
compare "$work/in/corpus-stray-line-in-utf8"
compare "$work/in/scenarios.csv" --help
compare "$work/in/scenarios.csv" --jobs 0
locale_env=()
compare "$work/in/scenarios.csv" --version
compare "$work/in/scenarios.csv" --frobnicate
# The failures of the standard streams, told alike: a closed standard input,
# output into a pipe whose reader has gone (SIGPIPE ignored, as a service or
# a shell loop may leave it; the threaded run and the single one), and into
# a full device.
compare_failure() {  # name, a bash command in which $tool is the program
  local name=$1 command=$2 on_linux on_windows
  on_linux=$(tool=$linux bash -c "trap '' PIPE; $command" 2>&1 >/dev/null || echo "status $?")
  on_windows=$(tool="$wine $windows" bash -c "trap '' PIPE; $command" 2>&1 >/dev/null || echo "status $?")
  if [ "$on_linux" != "$on_windows" ]; then
    echo "$name: on Linux \"$on_linux\", on Windows \"$on_windows\"" >&2
    exit 1
  fi
  runs=$((runs + 1))
}
endless="{ cat '$work/in/sample.csv'; yes Хлор,Инверсия,1,Открытое,Открытая,1,1 | head -n 500000; } 2>/dev/null"
compare_failure "closed standard input" '$tool <&-'
compare_failure "reader gone, --jobs 1" "$endless | \$tool --jobs 1 | head -c 10 >/dev/null; exit \${PIPESTATUS[1]}"
compare_failure "reader gone, --jobs 4" "$endless | \$tool --jobs 4 | head -c 10 >/dev/null; exit \${PIPESTATUS[1]}"
compare_failure "full device" "\$tool <'$work/in/sample.csv' >/dev/full"
echo "Linux and Windows sdyav-batch: the same bytes and status on $runs runs" \
  "($(($(wc -l <"$work/in/sample.csv") - 1)) sampled scenarios, both dialects, and $(ls tests/batch/fuzz/corpus | wc -l) fuzz inputs)"
