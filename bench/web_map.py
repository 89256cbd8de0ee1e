#!/usr/bin/env python3
"""The page with a map in headless Chromium, against baselines in the same run.

Usage: bench/web_map.py PAGE [RUNS] [EVENTS]
  BENCH_BEFORE=PAGE   an earlier build of the page, timed alongside, so that
                      before and after come from one run
  BENCH_MAP=WxH       the map's size in pixels (4000x4000)

Opening a map (a PNG of about 13 MB made here, scan-like noise in 16 colours)
from the zone window's "open map" button: from the file input's change event
to the map decoded, shown and the next frame, median of RUNS (RUNS opened
one after another, each replacing the last), against a plain viewer that
shows the chosen file through URL.createObjectURL and one decode().

A key with the map open: the input handler of the distance field, the mean
of EVENTS input events sent from script with the zone window open and drawn
again on each, with the map open and with the zone window alone (no map);
and a key pressed (through the DevTools protocol) to the next frame, median
of 200, the same two ways.
"""
import os
import random
import shutil
import statistics
import struct
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_timing import browser, key  # noqa: E402

PAGE = os.path.abspath(sys.argv[1])
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 15
EVENTS = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
BEFORE = os.environ.get('BENCH_BEFORE')
SIZE = [int(v) for v in os.environ.get('BENCH_MAP', '4000x4000').split('x')]
KEYS = 200

VIEWER = """<!doctype html><html><head><meta charset="utf-8"><title>v</title>
<style>.map{position:relative;width:680px;height:480px;overflow:hidden}
.map img{position:absolute;left:0;top:0;transform-origin:0 0;max-width:none}</style>
</head><body><input type="file" id="OpenMapFile"><div class="map" id="Map" hidden></div>
<script>
let url = null;
const view = document.getElementById('Map');
document.getElementById('OpenMapFile').addEventListener('change', async (e) => {
  const file = e.target.files[0];
  if (url) URL.revokeObjectURL(url);
  url = URL.createObjectURL(file);
  const image = new Image();
  image.src = url;
  await image.decode();
  const zoom = Math.min(680 / image.naturalWidth, 480 / image.naturalHeight);
  image.style.transform = `scale(${zoom})`;
  view.replaceChildren(image);
  view.hidden = false;
});
</script></body></html>
"""

# Installed before each opening: from the change event to the map shown,
# its image decoded (whether the page decoded it or the probe's own
# decode() makes it), and the frame after that.
OPEN_PROBE = """
const shown = () => [...document.querySelectorAll('#Map img')].map((i) => i.src);
window.opened = {before: shown()};
if (!window.openProbe) {
  window.openProbe = true;
  document.addEventListener('change', (e) => {
    if (e.target.id === 'OpenMapFile') window.opened.start = e.timeStamp;
  }, true);
}
"""

OPEN_WAIT = """
const done = arguments[arguments.length - 1];
const look = () => {
  const p = window.opened;
  const view = document.getElementById('Map');
  const image = p.start !== undefined && view && !view.hidden && [...view.querySelectorAll('img')]
    .find((i) => i.complete && i.naturalWidth && !p.before.includes(i.src));
  if (!image) {
    setTimeout(look, 1);
    return;
  }
  image.decode().then(() => {
    p.shown = performance.now();
    requestAnimationFrame(() => setTimeout(() => {
      p.frame = performance.now();
      done(p);
    }, 0));
  });
};
look();
"""


def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))


def png(width, height):
    """A map-like PNG: rows of 16 colours in noise, no two rows alike within
    deflate's window, so that it weighs what a scan of its size does."""
    rng = random.Random(1)
    palette = [bytes(rng.randrange(256) for _ in range(3)) for _ in range(16)]
    bases = [b''.join(palette[rng.randrange(16)] for _ in range(width + 97)) for _ in range(61)]
    packer = zlib.compressobj(6)
    body = []
    for y in range(height):
        base = bases[y % 61]
        offset = (y * 37 % 97) * 3
        body.append(packer.compress(b'\0' + base[offset:offset + width * 3]))
    body.append(packer.flush())
    return (chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)),
            chunk(b'IDAT', b''.join(body)) + chunk(b'IEND', b''))


def maps_in(folder, count):
    """count files of one map, each with a comment of its own: the browser
    keeps images it decoded by their address, and a data: URL is its bytes,
    so the same bytes opened again would be decoded no more."""
    head, body = png(*SIZE)
    paths = []
    for i in range(count):
        paths.append(os.path.join(folder, 'map%d.png' % i))
        with open(paths[-1], 'wb') as f:
            f.write(b'\x89PNG\r\n\x1a\n' + head + chunk(b'tEXt', b'Comment\0%d' % i) + body)
    return paths


def ready(driver, url, zone):
    driver.get(url)
    if zone:
        driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const look = () => {
              const f = document.getElementById('Form1');
              if (f && f.dataset.state === 'ready') {
                document.dispatchEvent(new KeyboardEvent('keydown', {key: 'F2'}));
                done();
              } else setTimeout(look, 5);
            };
            look();""")


def open_map(driver, path):
    driver.execute_script(OPEN_PROBE)
    driver.find_element('id', 'OpenMapFile').send_keys(path)
    p = driver.execute_async_script(OPEN_WAIT)
    return p['shown'] - p['start'], p['frame'] - p['start']


def opening_times(driver, url, maps, zone):
    """Each file opened in turn over the last; the first opening is left out
    (the browser's first decode of a PNG and the page's first drawing)."""
    ready(driver, url, zone)
    shown, frames = [], []
    for i in range(RUNS + 1):
        s, f = open_map(driver, maps[i])
        if i:
            shown.append(s)
            frames.append(f)
    return statistics.median(shown), statistics.median(frames)


def handler_time(driver, url, path):
    """The distance field's input handler with the zone window drawn again
    on each event, the map open when path is given."""
    ready(driver, url, True)
    if path:
        open_map(driver, path)
    return driver.execute_script("""
        const f = document.getElementById('Edit1');
        const n = arguments[0];
        for (let i = 0; i < 20; i++) {
          f.value = (i % 2) ? '1000' : '10007';
          f.dispatchEvent(new Event('input'));
        }
        const start = performance.now();
        for (let i = 0; i < n; i++) {
          f.value = (i % 2) ? '1000' : '10007';
          f.dispatchEvent(new Event('input'));
        }
        return (performance.now() - start) / n * 1000;
    """, EVENTS)


KEY_PROBE = """
window.probe = null;
if (!window.probeSet) {
  window.probeSet = true;
  document.addEventListener('keydown', (e) => { window.probe = {start: e.timeStamp}; }, true);
  document.getElementById('Edit1').addEventListener('input', () => {
    const p = window.probe;
    if (!p) return;
    p.handled = performance.now();
    requestAnimationFrame(() => setTimeout(() => { p.frame = performance.now(); }, 0));
  });
}
"""


def key_times(driver, url, path):
    """A key in the distance to the next frame, the zone window open."""
    ready(driver, url, True)
    if path:
        open_map(driver, path)
    driver.execute_script("const f = document.getElementById('Edit1'); f.focus();"
                          "f.setSelectionRange(f.value.length, f.value.length);")
    frames = []
    for i in range(KEYS):
        driver.execute_script(KEY_PROBE)
        if i % 2 == 0:
            key(driver, '7', 'Digit7', 55)
        else:
            key(driver, 'Backspace', 'Backspace', 8)
        p = driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const look = () => (window.probe && window.probe.frame) ? done(window.probe)
                                                                   : setTimeout(look, 1);
            look();""")
        frames.append(p['frame'] - p['start'])
    return statistics.median(frames)


def main():
    work = tempfile.mkdtemp(prefix='sdyav-bench-map-')
    try:
        viewer = os.path.join(work, 'viewer.html')
        with open(viewer, 'w', encoding='utf-8') as f:
            f.write(VIEWER)
        maps = maps_in(work, RUNS + 5)
        pages = [('page', 'file://' + PAGE)]
        if BEFORE:
            pages.append(('before', 'file://' + os.path.abspath(BEFORE)))
        driver = browser(os.path.join(work, 'profile'))
        results = {}
        try:
            # In turns, so that the machine's load falls on all alike.
            for name, url in pages + [('viewer', 'file://' + viewer)]:
                results[name, 'open'] = opening_times(driver, url, maps, name != 'viewer')
            for name, url in pages:
                results[name, 'zone'] = handler_time(driver, url, None)
                results[name, 'map'] = handler_time(driver, url, maps[-1])
                results[name, 'zone key'] = key_times(driver, url, None)
                results[name, 'map key'] = key_times(driver, url, maps[-2])
        finally:
            driver.quit()
        print('map %d x %d, %d bytes' % (SIZE[0], SIZE[1], os.path.getsize(maps[0])))
        viewer_open = results['viewer', 'open']
        print('object-URL viewer: change to map decoded and shown %.1f ms, to the next '
              'frame %.1f ms (median of %d)' % (viewer_open + (RUNS,)))
        for name, _ in pages:
            shown, frame = results[name, 'open']
            print('%s: opening the map, to shown %.1f ms, to the next frame %.1f ms '
                  '(ratio to the viewer %.2f)' % (name, shown, frame, frame / viewer_open[1]))
        for name, _ in pages:
            zone, with_map = results[name, 'zone'], results[name, 'map']
            print('%s: one input event handled, mean of %d: zone window alone %.1f us, '
                  'with the map %.1f us (ratio %.2f)'
                  % (name, EVENTS, zone, with_map, with_map / zone))
            zone, with_map = results[name, 'zone key'], results[name, 'map key']
            print('%s: key to the next frame, median of %d: zone window alone %.2f ms, '
                  'with the map %.2f ms (ratio %.2f)'
                  % (name, KEYS, zone, with_map, with_map / zone))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
