#!/usr/bin/env bash
# GNU parallel spreading sdyav-batch over job slots, as the README shows it:
# the pieces, each with the header and concatenated without it, give the
# rows of one run; the messages are the same but for line numbers, which
# count within a piece.
# Usage: parallel_pieces.sh SDYAV_BATCH SCENARIOS_AWK
set -euo pipefail
tool=${1:?sdyav-batch}
scenarios=${2:?scenarios.awk}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "parallel_pieces: $*" >&2; exit 1; }

awk -v n=20000 -f "$scenarios" >"$work/good.csv"
# The same with a bad line every 997 rows.
awk 'NR > 1 && NR % 997 == 0 { print "Хлор,Инверсия,7,Открытое,Открытая,1,1" } { print }' \
  "$work/good.csv" >"$work/bad.csv"

for input in good bad; do
  status=0
  "$tool" <"$work/$input.csv" >"$work/one.csv" 2>"$work/one.err" || status=$?
  pstatus=0
  parallel --will-cite --pipe --header : --keep-order --block 64k -j 4 \
    "$tool" --no-header <"$work/$input.csv" >"$work/pieces.csv" 2>"$work/pieces.err" || pstatus=$?
  [ "$(wc -l <"$work/pieces.csv")" -gt 0 ] || fail "$input: no rows from the pieces"
  # More than one piece, or nothing was spread.
  pieces=$(parallel --will-cite --pipe --header : --block 64k -j 4 'cat >/dev/null; echo piece' <"$work/$input.csv" | wc -l)
  [ "$pieces" -gt 1 ] || fail "$input: the input went in one piece"
  tail -n +2 "$work/one.csv" | cmp -s - "$work/pieces.csv" || fail "$input: the rows differ from one run's"
  head -n 1 "$work/$input.csv" | "$tool" | cmp -s - <(head -n 1 "$work/one.csv") ||
    fail "$input: the header alone does not give the output header"
  strip() { sed 's/line [0-9]*: //' "$1"; }
  cmp -s <(strip "$work/one.err") <(strip "$work/pieces.err") || fail "$input: the messages differ"
  case $input in
    good) [ "$status" = 0 ] && [ "$pstatus" = 0 ] || fail "good: status $status, parallel $pstatus" ;;
    # parallel's status counts the pieces that failed.
    bad) [ "$status" = 1 ] && [ "$pstatus" -ge 1 ] || fail "bad: status $status, parallel $pstatus" ;;
  esac
  echo "$input: $pieces pieces, the same rows and messages as one run"
done
