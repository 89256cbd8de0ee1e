#!/usr/bin/env python3
"""Every relative link of the Markdown pages reaches a file of the tree, and
every #anchor a heading of its page, as GitHub names headings.

Usage: check_links.py SOURCE_DIR
"""
import os
import re
import sys

ROOT = sys.argv[1]
PAGES = ['README.md', 'bench/README.md'] + sorted(
    os.path.join('docs', name) for name in os.listdir(os.path.join(ROOT, 'docs'))
    if name.endswith('.md'))


def anchor(heading):
    # Lower case, punctuation dropped, spaces to hyphens; letters of any
    # script kept.
    text = re.sub(r'[^\w\- ]', '', heading.strip().lower())
    return text.replace(' ', '-')


def headings(page):
    with open(os.path.join(ROOT, page), encoding='utf-8') as f:
        return {anchor(line.lstrip('#')) for line in f if line.startswith('#')}


broken = []
for page in PAGES:
    with open(os.path.join(ROOT, page), encoding='utf-8') as f:
        text = f.read()
    # Links and images outside code spans and blocks.
    text = re.sub(r'```.*?```', '', text, flags=re.S)
    text = re.sub(r'`[^`\n]*`', '', text)
    for target in re.findall(r'\]\(([^)\s]+)\)', text):
        if re.match(r'[a-z]+:', target):
            continue
        path, _, name = target.partition('#')
        resolved = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
        if not os.path.exists(os.path.join(ROOT, resolved)):
            broken.append(f'{page}: {target}: no such file')
        elif name and resolved.endswith('.md') and name not in headings(resolved):
            broken.append(f'{page}: {target}: no such heading in {resolved}')
for line in broken:
    print(line)
sys.exit(1 if broken else 0)
