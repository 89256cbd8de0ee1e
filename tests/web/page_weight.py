#!/usr/bin/env python3
"""The page's weight as the benchmarks' notes state it, held to the page built.

Usage: page_weight.py PAGE NOTES

NOTES (bench/README.md) states the page as built in one line:
    `sdyav.html` as built: **523,855 bytes**, **206,000 bytes** with gzip -9
Fails when the page built and that figure differ by more than 2 % either
way, or the line is missing: the figure is then measured again
(bench/web_timing.py prints both) and written there.
"""
import gzip
import re
import sys

TOLERANCE = 0.02
LINE = re.compile(r'`sdyav\.html` as built: \*\*([0-9,]+) bytes\*\*, '
                  r'\*\*([0-9,]+) bytes\*\* with gzip -9')


def main():
    page, notes = sys.argv[1], sys.argv[2]
    with open(notes, encoding='utf-8') as f:
        found = LINE.findall(f.read())
    if len(found) != 1:
        sys.exit('%s: %d lines "`sdyav.html` as built: **N bytes**, **M bytes** with gzip -9",'
                 ' one wanted' % (notes, len(found)))
    stated = [int(n.replace(',', '')) for n in found[0]]
    with open(page, 'rb') as f:
        data = f.read()
    built = [len(data), len(gzip.compress(data, 9))]
    wrong = []
    for what, s, b in zip(['bytes', 'bytes with gzip -9'], stated, built):
        if abs(b - s) > TOLERANCE * s:
            wrong.append('%s states %s %s, the page built has %s (%+.1f %%)'
                         % (notes, f'{s:,}', what, f'{b:,}', 100 * (b - s) / s))
    if wrong:
        sys.exit('\n'.join(wrong) + '\nmeasure the page again (bench/web_timing.py) '
                 'and write its figures there')
    print('the page: %s bytes, %s with gzip -9, as stated within %d %%'
          % (f'{built[0]:,}', f'{built[1]:,}', TOLERANCE * 100))


if __name__ == '__main__':
    main()
