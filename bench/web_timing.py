#!/usr/bin/env python3
"""The page in headless Chromium against baseline pages, in the same run.

Usage: bench/web_timing.py PAGE [RUNS] [KEYSTROKES]
  BENCH_BEFORE=PAGE   an earlier build of the page, opened alongside, so that
                      before and after come from one run

Prints the size of the page, its WebAssembly's sections and what they
weigh; the time from opening it to the five lines painted, first in a fresh
profile and then the median of RUNS openings (first contentful paint: the
page shows nothing before its form holds the results), and to the document
parsed (DOM interactive), against a plain page that has the same five lines
as static text and against a static copy of the page's own controls (the
document as built, without its script); and the time from a key pressed in
the distance field to the five lines rewritten and to the next frame,
against a plain page whose input handler rewrites five lines with no engine
behind it. Medians.
"""
import base64
import gzip
import os
import re
import shutil
import statistics
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

RUNS = 30
KEYS = 200

LINES = [
    'Глубина зоны заражения: 128934,84 м',
    'Ширина зоны заражения: 3868,04 м',
    'Площадь зоны поражения: 249362864,00 м2',
    'Время подхода зараженного воздуха к объекту экономики: 500,00 c',
    'Продолжительность поражающего действия СДЯВ: 1,30 час',
]
IDS = ['Height', 'Width', 'Square', 'timeA', 'timeB']

BASELINE = """<!doctype html><html lang="ru"><head><meta charset="utf-8"><title>b</title>
<style>body{font:11px "Liberation Sans",Arial,sans-serif}</style></head><body>
<input id="Edit1" value="1000" maxlength="5">
%s
<script>
const ids = %r;
document.getElementById('Edit1').addEventListener('input', (e) => {
  const v = e.target.value.replace(/[^0-9]/g, '');
  for (const id of ids) {
    const line = document.getElementById(id);
    line.textContent = line.textContent.slice(0, line.textContent.indexOf(': ') + 2) + v + ',00';
  }
});
</script></body></html>
""" % (''.join('<div id="%s">%s</div>' % (i, t) for i, t in zip(IDS, LINES)), IDS)

# Installed before each keystroke: the time from the key event to the lines
# written (the observer runs once the handler's writes are done, whichever
# lines it wrote: a page may leave a line that did not change), and to the
# frame after it.
PROBE = """
window.probe = null;
if (!window.probeSet) {
  window.probeSet = true;
  document.addEventListener('keydown', (e) => {
    window.probe = {start: e.timeStamp};
  }, true);
  document.addEventListener('input', () => {
    if (window.probe) window.probe.input = performance.now();
  }, true);
  const observer = new MutationObserver(() => {
    const p = window.probe;
    if (!p || p.written) return;
    p.written = performance.now();
    requestAnimationFrame(() => setTimeout(() => { p.frame = performance.now(); }, 0));
  });
  for (const id of %r) {
    observer.observe(document.getElementById(id),
                     {childList: true, characterData: true, subtree: true});
  }
}
""" % IDS


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = os.environ.get('CHROMIUM', '/usr/bin/chromium')
    for arg in ['--headless', '--disable-gpu', '--no-first-run',
                '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--user-data-dir=' + profile, '--window-size=900,700']:
        options.add_argument(arg)
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    options.add_experimental_option('prefs', {'intl.accept_languages': 'ru'})
    service = Service(os.environ.get('CHROMEDRIVER', '/usr/bin/chromedriver'))
    return webdriver.Chrome(service=service, options=options)


def open_times(driver, url):
    """(first contentful paint, DOM interactive) of one opening, in ms."""
    driver.get('about:blank')
    driver.get(url)
    return driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const look = () => {
          const p = performance.getEntriesByName('first-contentful-paint')[0];
          const n = performance.getEntriesByType('navigation')[0];
          if (p && n && n.domInteractive && document.getElementById('timeB') &&
              document.getElementById('timeB').textContent.includes(',')) {
            done([p.startTime, n.domInteractive]);
          } else setTimeout(look, 5);
        };
        look();
    """)


def open_time(driver, url):
    return open_times(driver, url)[0]


def static_copy(driver, url, path):
    """The page's document once its form is ready, without its script: its
    own controls, styles and texts as static HTML."""
    driver.get(url)
    html = driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const look = () => {
          const f = document.getElementById('Form1');
          if (!f || f.dataset.state !== 'ready') { setTimeout(look, 5); return; }
          const copy = document.documentElement.cloneNode(true);
          copy.querySelectorAll('script').forEach((s) => s.remove());
          done('<!doctype html>\\n' + copy.outerHTML);
        };
        look();
    """)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(html)


def wasm_sections(page):
    """The page's WebAssembly, found as its base64 (in a block of its own, or
    in the script's data: URL as Emscripten writes it): its size and each
    section's, a custom section by its name."""
    with open(page, encoding='utf-8') as f:
        found = re.search(r'(?:id="SdyavModule">|data:application/octet-stream;base64,)'
                          r'([A-Za-z0-9+/=]+)', f.read())
    if not found:
        return None
    wasm = base64.b64decode(found.group(1))
    names = ['custom', 'type', 'import', 'function', 'table', 'memory', 'global', 'export',
             'start', 'elem', 'code', 'data', 'datacount', 'tag']

    def leb(at):
        value = shift = 0
        while True:
            byte = wasm[at]
            at += 1
            value |= (byte & 0x7F) << shift
            shift += 7
            if byte < 0x80:
                return value, at
    sections = []
    at = 8
    while at < len(wasm):
        size, body = leb(at + 1)
        name = names[wasm[at]] if wasm[at] < len(names) else str(wasm[at])
        if wasm[at] == 0:
            length, text = leb(body)
            name += ' ' + wasm[text:text + length].decode()
        sections.append((name, size))
        at = body + size
    return len(wasm), len(found.group(1)), sections


def page_size(page):
    size = os.path.getsize(page)
    with open(page, 'rb') as f:
        packed = len(gzip.compress(f.read(), 9))
    line = '%d bytes (%.1f KiB), %d bytes gzip -9' % (size, size / 1024, packed)
    wasm = wasm_sections(page)
    if wasm:
        line += ('; WebAssembly %d bytes (%d as base64), the rest %d bytes: %s'
                 % (wasm[0], wasm[1], size - wasm[1],
                    ', '.join('%s %d' % s for s in wasm[2])))
    return line


def key(driver, text, code, vk):
    for kind in ('keyDown', 'keyUp'):
        event = {'type': kind, 'key': text, 'code': code, 'windowsVirtualKeyCode': vk}
        if kind == 'keyDown' and len(text) == 1:
            event['text'] = text
        driver.execute_cdp_cmd('Input.dispatchKeyEvent', event)


def loaded(driver, url):
    """Opens the page and waits for its form, where it builds one."""
    driver.get(url)
    driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const look = () => {
          const f = document.getElementById('Form1');
          if (document.getElementById('Edit1') && (!f || f.dataset.state === 'ready')) done();
          else setTimeout(look, 5);
        };
        look();
    """)


def keystroke_times(driver, url):
    loaded(driver, url)
    driver.execute_script("document.getElementById('Edit1').focus();"
                          "const f = document.getElementById('Edit1');"
                          "f.setSelectionRange(f.value.length, f.value.length);")
    written, frames, handled = [], [], []
    for i in range(KEYS):
        driver.execute_script(PROBE)
        if i % 2 == 0:
            key(driver, '7', 'Digit7', 55)
        else:
            key(driver, 'Backspace', 'Backspace', 8)
        p = driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const look = () => (window.probe && window.probe.frame) ? done(window.probe)
                                                                   : setTimeout(look, 1);
            look();
        """)
        written.append(p['written'] - p['start'])
        handled.append(p['written'] - p['input'])
        frames.append(p['frame'] - p['start'])
    return (statistics.median(written), statistics.median(frames),
            statistics.median(handled))


def handler_time(driver, url, count=2000, zone=False):
    """The input handler alone: the mean over many input events sent from
    script, which the timer's coarse steps cannot hide. With zone, the zone
    window is open and drawn again on each."""
    loaded(driver, url)
    if zone:
        driver.execute_script(
            "document.dispatchEvent(new KeyboardEvent('keydown', {key: 'F2'}))")
    return driver.execute_script("""
        const f = document.getElementById('Edit1');
        const n = arguments[0];
        const start = performance.now();
        for (let i = 0; i < n; i++) {
          f.value = (i % 2) ? '1000' : '10007';
          f.dispatchEvent(new Event('input'));
        }
        return (performance.now() - start) / n;
    """, count)


def main():
    global RUNS, KEYS
    page = os.path.abspath(sys.argv[1])
    RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else RUNS
    KEYS = int(sys.argv[3]) if len(sys.argv) > 3 else KEYS
    before = os.environ.get('BENCH_BEFORE')
    work = tempfile.mkdtemp(prefix='sdyav-bench-')
    try:
        baseline = os.path.join(work, 'baseline.html')
        with open(baseline, 'w', encoding='utf-8') as f:
            f.write(BASELINE)
        page_url, base_url = 'file://' + page, 'file://' + baseline
        controls = os.path.join(work, 'controls.html')
        # Opened in turns, so that the machine's load falls on all alike.
        opened = [('page', page_url), ('static copy of its controls', 'file://' + controls)]
        if before:
            opened.insert(1, ('before', 'file://' + os.path.abspath(before)))
        driver = browser(os.path.join(work, 'profile'))
        try:
            first = (open_time(driver, page_url), open_time(driver, base_url))
            static_copy(driver, page_url, controls)
            base_open = []
            paints = {name: [] for name, _ in opened}
            for _ in range(RUNS):
                base_open.append(open_time(driver, base_url))
                for name, url in opened:
                    paints[name].append(open_times(driver, url))
            page_keys = keystroke_times(driver, page_url)
            base_keys = keystroke_times(driver, base_url)
            handlers = (handler_time(driver, page_url), handler_time(driver, base_url),
                        handler_time(driver, page_url, zone=True))
            if before:
                before_url = 'file://' + os.path.abspath(before)
                before_keys = keystroke_times(driver, before_url)
                before_handlers = (handler_time(driver, before_url),
                                   handler_time(driver, before_url, zone=True))
        finally:
            driver.quit()
        po = statistics.median(t[0] for t in paints['page'])
        bo = statistics.median(base_open)
        print('sdyav.html: ' + page_size(page))
        if before:
            print('before: ' + page_size(before))
        static = [statistics.median(t[k] for t in paints[opened[-1][0]]) for k in (0, 1)]
        for name, _ in opened:
            times = [statistics.median(t[k] for t in paints[name]) for k in (0, 1)]
            print('%s, median of %d: first contentful paint %.1f ms (%.2f the static copy\'s), '
                  'DOM interactive %.1f ms (%.2f)'
                  % (name, RUNS, times[0], times[0] / static[0], times[1], times[1] / static[1]))
        print('open to five lines painted, median of %d: %.1f ms; baseline %.1f ms; '
              'difference %.1f ms, ratio %.2f' % (RUNS, po, bo, po - bo, po / bo))
        print('first opening in a fresh profile: %.1f ms; baseline %.1f ms' % first)
        print('key to five lines rewritten, median of %d: %.3f ms; baseline %.3f ms'
              % (KEYS, page_keys[0], base_keys[0]))
        print('input event to five lines rewritten (the handler), median of %d: '
              '%.3f ms; baseline %.3f ms' % (KEYS, page_keys[2], base_keys[2]))
        print('one input event handled, mean of 2000 sent from script: %.1f us; '
              'baseline %.1f us; with the zone window open and drawn again %.1f us'
              % (handlers[0] * 1000, handlers[1] * 1000, handlers[2] * 1000))
        print('key to the next frame, median of %d: %.2f ms; baseline %.2f ms'
              % (KEYS, page_keys[1], base_keys[1]))
        if before:
            print('before: key to five lines rewritten %.3f ms, to the next frame %.2f ms; '
                  'one input event handled %.1f us, with the zone window %.1f us'
                  % (before_keys[0], before_keys[1], before_handlers[0] * 1000,
                     before_handlers[1] * 1000))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
