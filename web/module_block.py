#!/usr/bin/env python3
"""Moves the page's WebAssembly out of its script into a block of its own.

Usage: module_block.py PAGE

Emscripten's single file holds the module as a data: URL in a string of
the script, and the browser takes longer to parse a script with a string of
hundreds of kilobytes than the same text in a block it does not run: the
page is parsed before anything in it opens. The base64 goes into a
<script type="application/octet-stream"> before the script, which reads it
from there (and drops the block) where it read its string. The page is
rewritten in place; the build fails if Emscripten's output is not as
expected.
"""
import os
import re
import sys

MODULE = re.compile(r'wasmBinaryFile="data:application/octet-stream;base64,([A-Za-z0-9+/=]+)"')
READ = ('wasmBinaryFile="data:application/octet-stream;base64,"'
        '+(b=>(b.remove(),b.text))(document.getElementById("SdyavModule"))')


def main():
    page = sys.argv[1]
    with open(page, encoding='utf-8') as f:
        html = f.read()
    found = MODULE.findall(html)
    scripts = html.count('<script>')
    if len(found) != 1 or scripts != 1:
        sys.exit('%s: %d modules as data: URLs and %d scripts, one of each expected'
                 % (page, len(found), scripts))
    html = MODULE.sub(lambda m: READ, html)
    at = html.index('<script>')
    html = (html[:at] + '<script type="application/octet-stream" id="SdyavModule">'
            + found[0] + '</script>\n' + html[at:])
    with open(page + '.tmp', 'w', encoding='utf-8') as f:
        f.write(html)
    os.replace(page + '.tmp', page)


if __name__ == '__main__':
    main()
