#!/usr/bin/env python3
"""The page in headless Chromium, driven from the keyboard as a user drives it.

Usage: page_tests.py PAGE [TestClass ...]
CHROMIUM and CHROMEDRIVER name the browser and its driver.
"""
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.common.exceptions import NoSuchWindowException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

PAGE = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else ''
PAGE_URL = 'file://' + PAGE
CHROMIUM = os.environ.get('CHROMIUM', '/usr/bin/chromium')
CHROMEDRIVER = os.environ.get('CHROMEDRIVER', '/usr/bin/chromedriver')

LINE_IDS = ['Height', 'Width', 'Square', 'timeA', 'timeB']
PREFIXES = [
    'Глубина зоны заражения: ',
    'Ширина зоны заражения: ',
    'Площадь зоны поражения: ',
    'Время подхода зараженного воздуха к объекту экономики: ',
    'Продолжительность поражающего действия СДЯВ: ',
]
UNITS = [' м', ' м', ' м2', ' c', ' час']


def worked_examples():
    """The worked examples that the engine's and sdyav-batch's tests read too:
    (positions of ComboBox1..5, Edit2 (kg), Edit1 (m), the five figures)."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support',
                        'worked_examples.csv')
    rows = []
    with open(path, encoding='utf-8') as f:
        lines = [l.strip() for l in f if l.strip() and not l.startswith('#')]
    for line in lines[1:]:
        fields = line.split(',')
        rows.append((tuple(int(p) for p in fields[1:6]), fields[6], fields[7], fields[8:13]))
    return rows


EXAMPLES = worked_examples()

QUESTION = 'Вы действительно хотите закончить работу с программой?'


def expected_lines(values, separator):
    return [p + v.replace('.', separator) + u
            for p, v, u in zip(PREFIXES, values, UNITS)]


def start_browser(language='ru', downloads=None):
    profile = tempfile.mkdtemp(prefix='sdyav-chromium-')
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for arg in ['--headless', '--disable-gpu', '--no-first-run',
                '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--user-data-dir=' + profile,
                '--window-size=900,700']:
        options.add_argument(arg)
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    prefs = {'intl.accept_languages': language}
    if downloads:
        prefs.update({'download.default_directory': downloads,
                      'download.prompt_for_download': False})
    options.add_experimental_option('prefs', prefs)
    options.set_capability('goog:loggingPrefs', {'performance': 'ALL'})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.sdyav_profile = profile
    if downloads:
        driver.execute_cdp_cmd('Browser.setDownloadBehavior',
                               {'behavior': 'allow', 'downloadPath': downloads})
    return driver


def stop_browser(driver):
    driver.quit()
    shutil.rmtree(driver.sdyav_profile, ignore_errors=True)


def wait_for(condition, timeout=30.0, what='condition'):
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError('timed out waiting for ' + what)
        time.sleep(0.02)


def printed_pdf(driver):
    """The page as Chromium prints it, to PDF."""
    driver.execute_script("window.dispatchEvent(new Event('beforeprint'))")
    return base64.b64decode(driver.execute_cdp_cmd(
        'Page.printToPDF', {'preferCSSPageSize': True})['data'])


def printed_pages(driver):
    """The page as Chromium prints it, each page's text with its spaces made
    single. SDYAV_PRINTED names a folder to keep each PDF in, to look at."""
    pdf = printed_pdf(driver)
    keep = os.environ.get('SDYAV_PRINTED')
    if keep:
        with tempfile.NamedTemporaryFile(dir=keep, prefix='printed-', suffix='.pdf',
                                         delete=False) as f:
            f.write(pdf)
    text = subprocess.run(['pdftotext', '-layout', '-', '-'], input=pdf,
                          capture_output=True, check=True).stdout.decode()
    return ['\n'.join(' '.join(line.split()) for line in page.split('\n'))
            for page in text.split('\f')[:-1]]


class PageCase(unittest.TestCase):
    language = 'ru'
    separator = ','
    downloads = None

    @classmethod
    def setUpClass(cls):
        cls.driver = start_browser(cls.language, cls.downloads)

    @classmethod
    def tearDownClass(cls):
        stop_browser(cls.driver)

    def setUp(self):
        self.open_page()

    def open_page(self):
        self.driver.get(PAGE_URL)
        self.wait_ready()

    def wait_ready(self):
        wait_for(lambda: self.driver.execute_script(
            'const f = document.getElementById("Form1");'
            'return f && f.dataset.state === "ready";'), what='the page')

    def el(self, name):
        return self.driver.find_element(By.ID, name)

    def lines(self):
        return self.driver.execute_script(
            'return arguments[0].map((n) => document.getElementById(n).textContent);',
            LINE_IDS)

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def choose(self, name, position):
        select = self.el(name)
        select.send_keys(Keys.HOME)
        for _ in range(position):
            select.send_keys(Keys.ARROW_DOWN)
        self.assertEqual(self.driver.execute_script(
            'return arguments[0].selectedIndex', select), position)

    def type_number(self, name, text):
        field = self.el(name)
        field.send_keys(Keys.CONTROL, 'a')
        field.send_keys(text if text else Keys.BACKSPACE)

    def value(self, name):
        return self.driver.execute_script('return arguments[0].value', self.el(name))

    def active(self):
        return self.driver.execute_script('return document.activeElement.id')

    def box(self):
        """The open modal box as (title, text, button labels, focused label)."""
        return self.driver.execute_script("""
            const d = document.querySelector('dialog.box[open]');
            if (!d) return null;
            const text = d.querySelector('.text');
            return [d.querySelector('.title').textContent,
                    text ? text.textContent : null,
                    [...d.querySelectorAll('button')].map((b) => b.textContent),
                    d.contains(document.activeElement) ? document.activeElement.textContent : null];
        """)

    def wait_box(self):
        return wait_for(self.box, what='a modal box')

    def wait_no_box(self):
        # Not only [open]: a box loses that at once, but its caller goes on
        # only at its 'close' event, when the page removes it.
        wait_for(lambda: self.driver.execute_script(
            "return document.querySelector('dialog.box') === null"), what='the box to close')

    def settle(self):
        """Returns once the page has done what it was given to do: what it
        does in reply to an event, its promises included, is done by the
        end of the next frame."""
        self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            requestAnimationFrame(() => setTimeout(done, 0));
        """)

    def press_ok(self):
        """OK in the open box, and the box gone."""
        self.driver.find_element(By.CSS_SELECTOR, 'dialog.box[open] button[value="ok"]').click()
        self.wait_no_box()

    def fake_picker(self):
        self.driver.execute_script("""
            window.saved = []; window.pickerCalls = []; window.pickerAnswer = 'Итог.txt';
            window.writeFails = false;
            window.showSaveFilePicker = async (options) => {
              window.pickerCalls.push(JSON.parse(JSON.stringify(options)));
              if (window.pickerAnswer === null) throw new DOMException('no', 'AbortError');
              return {name: window.pickerAnswer, createWritable: async () => {
                if (window.writeFails) throw new DOMException('no', 'NoModificationAllowedError');
                const parts = [];
                return {write: async (d) => { for (const b of new Uint8Array(d)) parts.push(b); },
                        close: async () => { window.saved.push(parts); }};
              }};
            };
        """)

    def saved(self, count):
        return wait_for(lambda: self.driver.execute_script(
            'return window.saved.length === arguments[0] ? window.saved : null', count),
            what='the file to be written')

    def count_writes(self, name):
        """Counts from now the writes to a result line."""
        self.driver.execute_script("""
            window.sdyavWrites = 0;
            new MutationObserver((m) => { window.sdyavWrites += m.length; })
              .observe(document.getElementById(arguments[0]), {childList: true});
        """, name)

    def writes(self):
        return self.driver.execute_script('return window.sdyavWrites')


class ExamplesRu(PageCase):
    def test_default_inputs_on_opening(self):
        self.assertEqual(self.lines(), expected_lines(EXAMPLES[0][3], self.separator))

    def test_worked_examples_typed(self):
        for positions, quantity, distance, values in EXAMPLES:
            for i, position in enumerate(positions):
                self.choose('ComboBox%d' % (i + 1), position)
            self.type_number('Edit2', quantity)
            self.type_number('Edit1', distance)
            self.assertEqual(self.value('Edit2'), quantity)
            self.assertEqual(self.value('Edit1'), distance)
            self.assertEqual(self.lines(), expected_lines(values, self.separator),
                             (positions, quantity, distance))
            self.assertIsNone(self.box())

    def test_closed_terrain_and_embanked_storage(self):
        self.choose('ComboBox4', 1)
        self.assertEqual(self.lines()[4], PREFIXES[4] + '22' + self.separator + '00 час')
        open_depth = float(self.lines()[0][len(PREFIXES[0]):-2].replace(',', '.'))
        self.choose('ComboBox5', 1)
        closed_depth = float(self.lines()[0][len(PREFIXES[0]):-2].replace(',', '.'))
        self.assertAlmostEqual(closed_depth * 3, open_depth, delta=0.05)


class ExamplesEn(ExamplesRu):
    language = 'en-US'
    separator = '.'


class Keyboard(PageCase):
    def test_tab_order_is_the_windows(self):
        # The page opens with the keyboard at the first control.
        order = [self.active()]
        for _ in range(8):
            self.keys(Keys.TAB)
            order.append(self.active())
        back = [self.active()]
        for _ in range(8):
            ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB) \
                .key_up(Keys.SHIFT).perform()
            back.append(self.active())
        self.assertEqual(back, order[::-1])
        self.assertEqual(order, ['ComboBox1', 'ComboBox2', 'ComboBox3', 'ComboBox4',
                                 'ComboBox5', 'Edit1', 'Edit2', 'Button1', 'Button2'])
        layout = json.loads(self.driver.execute_script('return Module.layoutJson()'))
        self.assertEqual(order, layout['focusOrder'])

    def test_every_field_has_its_label(self):
        labels = self.driver.execute_script("""
            return [...document.querySelectorAll('#Form1 select, #Form1 input')].map(
              (f) => [f.id, [...f.labels].map((l) => l.textContent)]);
        """)
        self.assertEqual(dict(labels), {
            'ComboBox1': ['Укажите тип СДЯВ'],
            'ComboBox2': ['Укажите вертикальную устойчивость атмосферы'],
            'ComboBox3': ['Укажите скорость ветра, м/с'],
            'ComboBox4': ['Укажите тип хранилища СДЯВ'],
            'ComboBox5': ['Укажите тип местности'],
            'Edit1': ['Укажите расстояние до объекта экономики, м'],
            'Edit2': ['Укажите колличество СДЯВ, кг'],
        })
        ids = self.driver.execute_script(
            'return [...document.querySelectorAll("[id]")].map((e) => e.id)')
        for name in ['Panel1', 'Button1', 'Button2'] + LINE_IDS:
            self.assertIn(name, ids)
        self.assertEqual(self.el('Button1').text, 'Сохранить')
        self.assertEqual(self.el('Button2').text, 'Выход')
        self.assertEqual(self.driver.title, 'Оценка химической обстановки при аварии со СДЯВ')

    def test_controls_stand_where_the_layout_puts_them(self):
        placed = self.driver.execute_script("""
            const layout = JSON.parse(Module.layoutJson());
            const origin = {};
            const at = (name) => document.getElementById(name).getBoundingClientRect();
            return layout.controls.map((c) => {
              const r = at(c.name), p = at(c.parent);
              return [c, r.left - p.left, r.top - p.top, r.width, r.height,
                      getComputedStyle(document.getElementById(c.name)).fontSize];
            });
        """)
        self.assertEqual(len(placed), 22)
        for c, left, top, width, height, size in placed:
            self.assertEqual((round(left), round(top), round(height)),
                             (c['left'], c['top'], c['height']), c['name'])
            if c['kind'] not in ('Label', 'ResultLine'):
                self.assertEqual(round(width), c['width'], c['name'])
            self.assertEqual(size, '11px', c['name'])
        form = self.el('Form1').rect
        self.assertEqual((form['width'], form['height']), (618, 363))
        family = self.driver.execute_script(
            'return getComputedStyle(document.getElementById("Edit1")).fontFamily')
        self.assertTrue(family.startswith('"Liberation Sans", Arial'), family)

    def test_every_entry_and_number_fits_its_field(self):
        # A selection field's arrow lies in its right padding.
        tight = self.driver.execute_script("""
            const measure = document.createElement('canvas').getContext('2d');
            const out = [];
            for (const f of document.querySelectorAll('#Form1 select, #Form1 input')) {
              const style = getComputedStyle(f);
              measure.font = style.fontSize + ' ' + style.fontFamily;
              const room = f.clientWidth - parseFloat(style.paddingLeft) -
                           parseFloat(style.paddingRight);
              const texts = f.tagName === 'SELECT' ? [...f.options].map((o) => o.text)
                                                   : ['99999'];
              for (const t of texts) {
                if (measure.measureText(t).width > room) out.push([f.id, t]);
              }
            }
            return out;
        """)
        self.assertEqual(tight, [])

    def test_digit_filter_keeps_the_caret_and_recalculates(self):
        before = self.lines()
        field = self.el('Edit1')
        field.send_keys(Keys.HOME, Keys.ARROW_RIGHT, Keys.ARROW_RIGHT)
        self.count_writes('timeA')
        field.send_keys('x')
        self.assertEqual(self.value('Edit1'), '1000')
        self.assertEqual(self.lines(), before)
        # A line that stays as it was is not written again.
        self.assertEqual(self.writes(), 0)
        field.send_keys('5')
        self.assertEqual(self.value('Edit1'), '10500')
        self.assertEqual(self.lines()[3], PREFIXES[3] + '5250,00 c')
        # The engine writes each line twice; the page's line is written once.
        self.assertEqual(self.writes(), 1)
        self.assertEqual(self.lines()[:3], before[:3])

    def test_five_characters_at_most(self):
        before = self.lines()
        self.el('Edit2').send_keys(Keys.END, '7')
        self.assertEqual(self.value('Edit2'), '10000')
        self.assertEqual(self.lines(), before)
        self.type_number('Edit1', '1234567')
        self.assertEqual(self.value('Edit1'), '12345')

    def test_pasted_text_keeps_its_digits(self):
        self.type_number('Edit2', '')
        self.el('Edit2').click()
        self.driver.execute_cdp_cmd('Input.insertText', {'text': '1 0a0'})
        self.assertEqual(self.value('Edit2'), '100')
        self.assertEqual(self.lines()[0], PREFIXES[0] + '5984,63 м')
        self.assertIsNone(self.box())


class Errors(PageCase):
    def test_empty_quantity_then_another_substance(self):
        before = self.lines()
        self.type_number('Edit2', '')
        self.assertEqual(self.value('Edit2'), '')
        self.assertIsNone(self.box())
        self.assertEqual(self.lines(), before)
        self.el('ComboBox1').send_keys(Keys.ARROW_DOWN)
        title, text, buttons, focused = self.wait_box()
        self.assertEqual((title, buttons, focused), ('Ошибка', ['OK'], 'OK'))
        self.assertEqual(text, 'Не указано количество СДЯВ (кг): введите целое число.')
        self.assertEqual(self.lines(), before)
        self.keys(Keys.ENTER)
        self.wait_no_box()
        self.assertEqual(self.active(), 'ComboBox1')
        self.type_number('Edit2', '10000')
        self.assertEqual(self.lines(), expected_lines(EXAMPLES[1][3], ','))

    def test_empty_distance_then_another_stability(self):
        before = self.lines()
        self.type_number('Edit1', '')
        self.el('ComboBox2').send_keys(Keys.ARROW_DOWN)
        title, text, _, _ = self.wait_box()
        self.assertEqual(title, 'Ошибка')
        self.assertEqual(text, 'Не указано расстояние до объекта экономики (м): введите целое число.')
        # The zone's lines are written before the distance is converted.
        after = self.lines()
        self.assertEqual(after[0], PREFIXES[0] + '42978,28 м')
        self.assertNotEqual(after[1:3], before[1:3])
        self.assertEqual(after[3:], before[3:])
        # Esc closes the box, and only the box.
        self.keys(Keys.ESCAPE)
        self.wait_no_box()
        self.settle()
        self.assertIsNone(self.box())

    def test_a_letter_typed_while_the_other_field_is_empty_reports_once(self):
        self.type_number('Edit2', '')
        self.el('Edit1').send_keys(Keys.END)
        self.driver.execute_cdp_cmd('Input.insertText', {'text': 'z'})
        self.wait_box()
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, 'dialog.box')), 1)
        self.assertEqual(self.value('Edit1'), '1000')


class Exit(PageCase):
    def ask(self):
        self.el('Edit1').send_keys(Keys.ESCAPE)
        title, text, buttons, focused = self.wait_box()
        self.assertEqual((title, text, buttons, focused),
                         ('Завершение работы', QUESTION, ['Да', 'Нет'], 'Да'))

    def test_no_and_escape_leave_everything_as_it_was(self):
        before = self.lines()
        self.ask()
        self.keys(Keys.TAB, Keys.ENTER)  # "Нет"
        self.wait_no_box()
        self.ask()
        self.keys(Keys.ESCAPE)
        self.wait_no_box()
        self.assertEqual(self.lines(), before)
        self.assertEqual(self.value('Edit1'), '1000')
        self.assertTrue(self.el('Edit1').is_enabled())
        self.assertEqual(self.active(), 'Edit1')

    def test_yes_by_default_ends_the_work_in_place(self):
        self.el('Button2').send_keys(Keys.SPACE)
        self.assertEqual(self.wait_box()[0], 'Завершение работы')
        self.keys(Keys.ENTER)
        self.wait_no_box()
        # The box is gone a moment before the page has ended the work.
        wait_for(lambda: self.driver.execute_script(
            'return document.getElementById("Form1").dataset.state === "ended"'),
            what='the work to end')
        disabled = self.driver.execute_script(
            'return [...document.querySelectorAll("select, input, button")].map((c) => c.disabled)')
        self.assertGreaterEqual(len(disabled), 9)
        self.assertTrue(all(disabled), disabled)
        self.assertTrue(self.el('Ended').text)
        self.keys(Keys.ESCAPE)
        self.assertIsNone(self.box())

    def test_yes_closes_a_window_the_browser_lets_close(self):
        first = self.driver.current_window_handle
        self.driver.execute_script('window.open(arguments[0])', PAGE_URL)
        second = [h for h in self.driver.window_handles if h != first][0]
        self.driver.switch_to.window(second)
        self.wait_ready()
        self.ask()
        self.keys(Keys.ENTER)
        wait_for(lambda: second not in self.driver.window_handles, what='the window to close')
        self.driver.switch_to.window(first)


class SavingCase(PageCase):
    def setUp(self):
        self.downloads = tempfile.mkdtemp(prefix='sdyav-downloads-')
        self.driver.execute_cdp_cmd('Browser.setDownloadBehavior',
                                    {'behavior': 'allow', 'downloadPath': self.downloads})
        super().setUp()

    def tearDown(self):
        shutil.rmtree(self.downloads, ignore_errors=True)

    def expected_bytes(self):
        return ''.join(line + '\r\n' for line in self.lines()).encode('cp1251')

    def downloaded(self, name):
        path = os.path.join(self.downloads, name)
        wait_for(lambda: os.path.exists(path) and not any(
            f.endswith('.crdownload') for f in os.listdir(self.downloads)), what=name)
        with open(path, 'rb') as f:
            return f.read()

    def name_box(self):
        self.assertEqual(self.wait_box()[0], 'Сохранить...')
        self.assertEqual(self.active(), 'SaveName')
        return self.value('SaveName')


class Save(SavingCase):
    def test_picker_gets_the_windows_bytes_and_the_last_name(self):
        self.fake_picker()
        self.choose('ComboBox3', 3)
        self.type_number('Edit1', '5')
        self.el('Button1').send_keys(Keys.ENTER)
        saved = self.saved(1)
        self.assertEqual(bytes(saved[0]), self.expected_bytes())
        self.assertTrue(bytes(saved[0]).startswith(
            'Глубина зоны заражения: 51167,82 м\r\n'.encode('cp1251')))
        self.assertIn(b': 0,63 c\r\n', bytes(saved[0]))
        calls = self.driver.execute_script('return window.pickerCalls')
        self.assertNotIn('suggestedName', calls[0])
        self.assertEqual(calls[0]['types'][0]['description'], 'Текстовый файл')
        self.assertEqual(calls[0]['types'][0]['accept'], {'text/plain': ['.txt']})
        self.el('Button1').send_keys(Keys.ENTER)
        self.saved(2)
        self.assertEqual(self.driver.execute_script('return window.pickerCalls')[1]['suggestedName'],
                         'Итог.txt')

    def test_picker_cancelled_or_failing(self):
        self.fake_picker()
        self.driver.execute_script('window.pickerAnswer = null')
        self.el('Button1').send_keys(Keys.ENTER)
        wait_for(lambda: self.driver.execute_script('return window.pickerCalls.length === 1'))
        self.settle()
        self.assertIsNone(self.box())
        self.assertEqual(self.driver.execute_script('return window.saved'), [])
        self.driver.execute_script('window.pickerAnswer = "a.txt"; window.writeFails = true')
        self.el('Button1').send_keys(Keys.ENTER)
        title, text, buttons, _ = self.wait_box()
        self.assertEqual((title, text, buttons), ('Ошибка записи файла', 'Ошибка!', ['OK']))

    def test_without_a_picker_the_pages_dialog_and_a_download(self):
        self.driver.execute_script("""
            window.showSaveFilePicker = undefined;
            window.downloadsStarted = 0;
            document.addEventListener('click', (e) => {
              if (e.target.closest('a[download]')) ++window.downloadsStarted;
            }, true);
        """)
        self.choose('ComboBox1', 3)
        self.el('Button1').send_keys(Keys.ENTER)
        self.assertEqual(self.name_box(), '')
        self.keys(Keys.ENTER)  # no name: the dialog stays
        self.settle()
        self.assertEqual(self.box()[0], 'Сохранить...')
        self.keys('итог', Keys.ENTER)
        self.wait_no_box()
        data = self.downloaded('итог.txt')
        self.assertEqual(data, self.expected_bytes())
        self.assertEqual(len(data), sum(len(l.encode('cp1251')) for l in self.lines()) + 10)
        self.assertEqual(data.count(b'\r\n'), 5)
        self.el('Button1').send_keys(Keys.ENTER)
        self.assertEqual(self.name_box(), 'итог.txt')
        # Esc starts no second download.
        self.keys(Keys.ESCAPE)
        self.wait_no_box()
        self.settle()
        self.assertEqual(self.driver.execute_script('return window.downloadsStarted'), 1)
        self.assertEqual(os.listdir(self.downloads), ['итог.txt'])


    def test_a_name_too_long_to_download_is_refused_with_the_reason(self):
        # A download keeps names of up to 244 bytes of UTF-8 with the
        # extension: longer ones gave no file and no error.
        self.driver.execute_script('window.showSaveFilePicker = undefined')
        for longest in ['a' * 240, 'я' * 120]:
            self.el('Button1').send_keys(Keys.ENTER)
            self.name_box()
            field = self.el('SaveName')
            field.send_keys(Keys.CONTROL, 'a')
            field.send_keys(longest + longest[0], Keys.ENTER)
            title, text = wait_for(lambda: self.driver.execute_script("""
                const open = [...document.querySelectorAll('dialog.box[open]')];
                const d = open.length === 2 ? open[1] : null;
                return d && [d.querySelector('.title').textContent,
                             d.querySelector('.text').textContent];"""), what='the refusal')
            self.assertEqual(title, 'Слишком длинное имя')
            self.assertIn('не более 244 байт', text)
            self.assertIn('а это имя — %d' % len((longest + longest[0] + '.txt').encode()), text)
            self.keys(Keys.ENTER)
            wait_for(lambda: self.active() == 'SaveName', what='the name field again')
            self.assertEqual(self.box()[0], 'Сохранить...')
            field.send_keys(Keys.BACKSPACE, Keys.ENTER)
            self.wait_no_box()
            self.assertEqual(self.downloaded(longest + '.txt'), self.expected_bytes())
            os.remove(os.path.join(self.downloads, longest + '.txt'))


class SaveArabic(SavingCase):
    language = 'ar-EG'

    def test_a_separator_outside_the_code_page_is_saved_as_a_point(self):
        self.assertEqual(self.lines()[0], PREFIXES[0] + '128934\u066b84 м')
        self.fake_picker()
        self.el('Button1').send_keys(Keys.ENTER)
        saved = bytes(self.saved(1)[0])
        self.assertEqual(saved, ''.join(
            line.replace('\u066b', '.') + '\r\n' for line in self.lines()).encode('cp1251'))


class ZoneAndReport(PageCase):
    def zone(self):
        return self.driver.execute_script("""
            const z = document.getElementById('Zone');
            if (!z.open) return null;
            const o = z.querySelector('.zone-object');
            // One text element a line: a label broken into lines reads on.
            return [z.querySelector('.zone-shape') !== null, o && o.getAttribute('fill'),
                    [...z.querySelectorAll('svg text')].map((t) => t.textContent).join(' ')];
        """)

    def test_f2_shows_the_zone_beside_the_form_and_follows_every_change(self):
        self.el('Edit1').send_keys(Keys.F2)
        shape, fill, text = self.zone()
        self.assertTrue(shape)
        self.assertEqual(fill, '#c1121f')  # 1000 m: inside the zone
        self.assertIn('Объект экономики, 1000 м', text)
        self.assertIn('облако подойдёт через 8 мин 20 с', text)
        self.assertEqual(self.active(), 'Edit1')
        # 1000 m against a depth of 129 km: the object in the magnified inset.
        self.assertIn('У источника, крупнее в', text)
        # Drawn again in place: the same picture and object, new figures.
        self.driver.execute_script("""
            window.shownSvg = document.querySelector('#Zone > svg');
            window.shownObject = window.shownSvg.querySelector('.zone-object');
        """)
        self.type_number('Edit1', '1500')
        self.assertTrue(self.driver.execute_script("""
            const svg = document.querySelector('#Zone > svg');
            return svg === window.shownSvg && document.querySelectorAll('#Zone > svg').length === 1
                && svg.querySelector('.zone-object') === window.shownObject;
        """))
        self.assertIn('Объект экономики, 1500 м', self.zone()[2])
        # Wind 6, 1 kg, 99999 m away: outside, drawn beyond a break.
        self.choose('ComboBox3', 5)
        self.type_number('Edit1', '99999')
        self.type_number('Edit2', '1')
        _, fill, text = self.zone()
        self.assertEqual(fill, '#2a9d8f')
        # The window's label: outside, and when the air comes all the same.
        self.assertIn('вне зоны заражения', text)
        self.assertIn('воздух подойдёт через 2 ч 18 мин 53 с', text)
        self.assertIn('не в масштабе', text)
        self.assertIn(self.lines()[0], text)
        # At 1 m/s the air takes 13 h: the label's longest line, at the
        # picture's right edge, still inside it.
        self.choose('ComboBox3', 0)
        self.assertIn('воздух подойдёт через 13 ч 53 мин 20 с', self.zone()[2])
        left, right, width = self.driver.execute_script("""
            const svg = document.querySelector('#Zone > svg');
            const label = [...svg.querySelectorAll('text')]
                .find((t) => t.textContent.startsWith('Объект экономики,'));
            const box = label.getBBox();
            return [box.x, box.x + box.width, svg.viewBox.baseVal.width];
        """)
        self.assertGreaterEqual(left, 0)
        self.assertLessEqual(right, width)
        # Esc still asks, with the zone open.
        self.keys(Keys.ESCAPE)
        self.assertEqual(self.wait_box()[0], 'Завершение работы')
        self.keys(Keys.TAB, Keys.ENTER)
        self.wait_no_box()
        self.el('Edit1').send_keys(Keys.F2)
        self.assertIsNone(self.zone())

    def test_the_picture_saved_as_svg(self):
        self.fake_picker()
        self.el('Edit1').send_keys(Keys.F2)
        self.el('SaveImage').send_keys(Keys.ENTER)
        picture = bytes(self.saved(1)[0]).decode('utf-8')
        self.assertTrue(picture.startswith('<?xml version="1.0" encoding="UTF-8"?>\n<svg'))
        self.assertIn('class="zone-shape"', picture)
        self.assertIn(self.lines()[0], picture)
        call = self.driver.execute_script('return window.pickerCalls')[0]
        self.assertEqual(call['types'], [
            {'description': 'Рисунок SVG', 'accept': {'image/svg+xml': ['.svg']}},
            {'description': 'Изображение PNG', 'accept': {'image/png': ['.png']}}])
        # The results keep a last name of their own.
        self.el('Button1').send_keys(Keys.ENTER)
        self.saved(2)
        self.assertNotIn('suggestedName', self.driver.execute_script('return window.pickerCalls')[1])

    def test_the_picture_saved_as_png_at_twice_its_size(self):
        self.fake_picker()
        self.driver.execute_script("window.pickerAnswer = 'схема.PNG'")
        self.el('Edit1').send_keys(Keys.F2)
        self.el('SaveImage').send_keys(Keys.ENTER)
        png = bytes(self.saved(1)[0])
        self.assertEqual(png[:8], b'\x89PNG\r\n\x1a\n')
        self.assertEqual((int.from_bytes(png[16:20], 'big'), int.from_bytes(png[20:24], 'big')),
                         (1360, 1200))
        # Without a picker the page's own dialog offers both types.
        self.driver.execute_script('window.showSaveFilePicker = undefined')
        self.el('SaveImage').send_keys(Keys.ENTER)
        self.assertEqual(self.wait_box()[0], 'Сохранить изображение...')
        self.assertEqual(self.driver.execute_script(
            'return [...document.getElementById("SaveType").options].map((o) => o.text)'),
            ['Рисунок SVG (*.svg)', 'Изображение PNG (*.png)'])
        # The last name, and its type, are offered again.
        self.assertEqual(self.value('SaveName'), 'схема.PNG')
        self.assertEqual(self.driver.execute_script(
            'return document.getElementById("SaveType").selectedIndex'), 1)
        self.keys(Keys.ESCAPE)
        self.wait_no_box()

    def zone_and_form(self):
        return self.driver.execute_script("""
            const r = (n) => document.getElementById(n).getBoundingClientRect();
            const z = r('Zone'), f = r('Form1'), e = document.documentElement;
            return {zone: [z.left, z.top, z.right, z.bottom], form: [f.right, f.bottom],
                    width: innerWidth, scrolls: e.scrollWidth > e.clientWidth};
        """)

    def test_the_zone_beside_the_form_at_1280_and_under_it_when_narrower(self):
        try:
            self.driver.set_window_size(1280, 900)
            self.el('Edit1').send_keys(Keys.F2)
            at = self.zone_and_form()
            self.assertGreaterEqual(at['zone'][0], at['form'][0])
            self.assertLessEqual(at['zone'][2], at['width'])
            self.assertFalse(at['scrolls'])
            self.driver.set_window_size(900, 900)
            at = wait_for(lambda: (lambda a: a if a['zone'][1] >= a['form'][1] else None)(
                self.zone_and_form()), what='the zone under the form')
            self.assertLessEqual(at['zone'][2], at['width'])
            self.assertFalse(at['scrolls'])
        finally:
            self.driver.set_window_size(900, 700)

    def test_the_printed_page_is_the_report(self):
        self.choose('ComboBox1', 1)
        self.driver.execute_script("window.dispatchEvent(new Event('beforeprint'))")
        report = self.el('Report')
        text = report.get_attribute('textContent')
        for heading in ['Прогноз химической обстановки при аварии со СДЯВ', 'Исходные данные',
                        'Результаты прогноза', 'Вывод', 'Примечания', 'Прогноз составил:']:
            self.assertIn(heading, text)
        for line in self.lines():
            self.assertIn(line, text)
        self.assertIn('Тип СДЯВ: Хлор', text)
        self.assertIn('Объект экономики находится в зоне заражения', text)
        self.assertEqual(len(report.find_elements(By.CSS_SELECTOR, 'svg')), 1)
        self.driver.execute_cdp_cmd('Emulation.setEmulatedMedia', {'media': 'print'})
        try:
            shown = self.driver.execute_script("""
                return ['Form1', 'Report'].map(
                  (n) => getComputedStyle(document.getElementById(n)).display);
            """)
        finally:
            self.driver.execute_cdp_cmd('Emulation.setEmulatedMedia', {'media': ''})
        self.assertEqual(shown, ['none', 'block'])

    def test_no_report_of_an_empty_field(self):
        self.type_number('Edit2', '')
        self.driver.execute_script('window.print = () => { window.printed = true; }')
        self.el('Edit1').send_keys(Keys.CONTROL, 'p')
        title, text, _, _ = self.wait_box()
        self.assertEqual((title, text), ('Ошибка', 'Не указано количество СДЯВ (кг): введите целое число.'))
        self.assertIsNone(self.driver.execute_script('return window.printed'))


class SvgAsWindow(PageCase):
    """The page's saved picture is the window's, byte for byte."""

    # The last case adds the situation: the wind from 135° and the object the
    # page's button adds (1000 m downwind), its name and place as the tool's.
    CASES = [
        ('default', [0, 0, 0, 0, 0], '10000', '1000', []),
        ('far object', [2, 2, 5, 1, 1], '1', '90000', []),
        ('no quantity', [0, 0, 0, 0, 0], '0', '1000', []),
        ('situation', [0, 0, 0, 0, 0], '10000', '1500', ['135', 'Объект 1', '1000', '315']),
    ]

    def test_saved_svg_is_the_windows(self):
        tool = os.environ.get('ZONE_SVG', '')
        if not os.access(tool, os.X_OK):
            self.skipTest('the window\'s zone_svg is not built: ' + tool)
        self.fake_picker()
        self.el('Edit1').send_keys(Keys.F2)
        for count, (name, positions, quantity, distance, situation) in enumerate(self.CASES, 1):
            with self.subTest(name):
                for i, position in enumerate(positions):
                    self.choose('ComboBox%d' % (i + 1), position)
                self.type_number('Edit2', quantity)
                self.type_number('Edit1', distance)
                if situation:
                    self.driver.execute_script("""
                        document.getElementById('Situation').open = true;
                        const wind = document.getElementById('WindFrom');
                        wind.value = arguments[0];
                        wind.dispatchEvent(new Event('input'));
                        document.getElementById('AddObject').click();
                    """, situation[0])
                    shown = self.el('Zone').find_element(By.CSS_SELECTOR, 'svg')
                    self.assertIn(situation[1], shown.get_attribute('textContent'))
                self.el('SaveImage').send_keys(Keys.ENTER)
                page = bytes(self.saved(count)[-1])
                window = subprocess.run(
                    [tool, '680', '600'] + [str(p) for p in positions] + [quantity, distance]
                    + situation,
                    check=True, capture_output=True, timeout=60,
                    env=dict(os.environ, QT_QPA_PLATFORM='offscreen')).stdout
                self.assertEqual(page.decode('utf-8'), window.decode('utf-8'))
                if situation:
                    self.assertIn('>%s</text>' % situation[1], page.decode('utf-8'))
                    # The printed report's picture is the same drawing.
                    self.driver.execute_script("window.dispatchEvent(new Event('beforeprint'))")
                    printed = self.el('Report').find_element(By.CSS_SELECTOR, 'svg')
                    self.assertIn(situation[1], printed.get_attribute('textContent'))


    def test_saved_svg_with_a_map_is_the_windows(self):
        # The shared file's map, fitted to the page's view of 680 x 480: 1.6
        # view pixels a map pixel, the map's (-12.5, 0) at the top left.
        tool = os.environ.get('ZONE_SVG', '')
        if not os.access(tool, os.X_OK):
            self.skipTest('the window\'s zone_svg is not built: ' + tool)
        self.fake_picker()
        path = os.path.join(FIXTURES, 'plan.sdyav.json')
        self.el('Edit1').send_keys(Keys.F2)
        self.driver.find_element(By.ID, 'OpenSituationFile').send_keys(path)
        wait_for(lambda: not self.driver.execute_script(
            'return document.getElementById("Map").hidden'), what='the map')
        self.el('SaveImage').send_keys(Keys.ENTER)
        page = bytes(self.saved(1)[-1]).decode('utf-8')
        window = subprocess.run(
            [tool, '--map', path, '1.6', '-12.5', '0', '680', '480', '1', '0', '0', '1', '0',
             '500', '1000'],
            check=True, capture_output=True, timeout=60,
            env=dict(os.environ, QT_QPA_PLATFORM='offscreen')).stdout.decode('utf-8')
        # The map's part each front end encoded: the same pixels.
        href = re.compile(r'href="(data:image/png;base64,[^"]*)"')
        self.assertEqual(len(href.findall(page)), 1)
        self.assertEqual(href.sub('href=""', page), href.sub('href=""', window))
        self.assertIn('class="zone-shape"', page)
        same = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const pixels = async (url) => {
              const image = new Image();
              image.src = url;
              await image.decode();
              const c = document.createElement('canvas');
              c.width = image.naturalWidth;
              c.height = image.naturalHeight;
              const g = c.getContext('2d');
              g.drawImage(image, 0, 0);
              return [c.width, c.height, [...g.getImageData(0, 0, c.width, c.height).data]];
            };
            Promise.all([pixels(arguments[0]), pixels(arguments[1])]).then(([a, b]) =>
              done([a[0], a[1], b[0], b[1], a[2].length === b[2].length &&
                    a[2].every((v, i) => v === b[2][i])]));
        """, href.search(page).group(1), href.search(window).group(1))
        self.assertEqual(same, [400, 300, 400, 300, True])
        # The PNG is drawn from the same picture, at twice its size: the
        # grey beyond the map at the left, the white map, the source black.
        self.driver.execute_script("window.pickerAnswer = 'карта.png'")
        self.el('SaveImage').send_keys(Keys.ENTER)
        png = bytes(self.saved(2)[-1])
        self.assertEqual(png[:8], b'\x89PNG\r\n\x1a\n')
        colours = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            createImageBitmap(new Blob([new Uint8Array(arguments[0])])).then((b) => {
              const c = document.createElement('canvas');
              c.width = b.width;
              c.height = b.height;
              const g = c.getContext('2d');
              g.drawImage(b, 0, 0);
              const at = (x, y) => [...g.getImageData(x, y, 1, 1).data.slice(0, 3)];
              done([b.width, b.height, at(10, 480), at(200, 700), at(680, 480)]);
            });
        """, list(png))
        self.assertEqual(colours, [1360, 960, [0xE0, 0xE0, 0xE0], [255, 255, 255], [0, 0, 0]])


class Commands(PageCase):
    """The window's commands: each key from a number field, the menu of the
    right button, the help and the copy of the report."""

    def setUp(self):
        super().setUp()
        self.fake_picker()
        self.driver.execute_script("""
            window.printed = 0; window.copied = [];
            window.print = () => { window.printed++; };
            navigator.clipboard.writeText = async (t) => { window.copied.push(t); };
            // A file chooser opened, which the headless browser never shows.
            window.chosen = 0;
            const click = HTMLInputElement.prototype.click;
            HTMLInputElement.prototype.click = function () {
              if (this.type === 'file') window.chosen++; else click.call(this);
            };
        """)

    # The window's commands the page has, in the engine's order.
    PAGE = ['save', 'zone', 'openSituation', 'saveSituation', 'print', 'pdf', 'copy',
            'details', 'help', 'exit']

    def engine_commands(self):
        return [c for c in self.driver.execute_script('return Module.commands()')
                if c['name'] in self.PAGE]

    def state(self):
        return self.driver.execute_script("""
            const box = document.querySelector('dialog.box[open] .title');
            return {zone: document.getElementById('Zone').open, printed: window.printed,
                    copied: window.copied.length, saved: window.pickerCalls.length,
                    chosen: window.chosen, box: box ? box.textContent : null};
        """)

    def close_box(self):
        self.keys(Keys.ESCAPE)
        self.wait_no_box()

    def test_every_key_from_a_number_field(self):
        keys = {
            'save': (Keys.CONTROL, 's'), 'zone': (Keys.F2,),
            'openSituation': (Keys.CONTROL, 'o'), 'saveSituation': (Keys.CONTROL, Keys.SHIFT, 's'),
            'print': (Keys.CONTROL, 'p'),
            'pdf': (Keys.CONTROL, 'e'), 'copy': (Keys.CONTROL, Keys.SHIFT, 'c'),
            'details': (Keys.CONTROL, 'd'), 'help': (Keys.F1,), 'exit': (Keys.CONTROL, 'q'),
        }
        self.assertEqual([c['name'] for c in self.engine_commands()], self.PAGE)
        self.assertEqual(list(keys), self.PAGE)
        expected = {
            'save': lambda s: s['saved'] == 1, 'zone': lambda s: s['zone'],
            'openSituation': lambda s: s['chosen'] == 1,
            'saveSituation': lambda s: s['saved'] == 1,
            'print': lambda s: s['printed'] == 1, 'pdf': lambda s: s['printed'] == 1,
            'copy': lambda s: s['copied'] == 1,
            'details': lambda s: s['box'] == 'Сведения для отчёта',
            'help': lambda s: s['box'] == 'Справка',
            'exit': lambda s: s['box'] == 'Завершение работы',
        }
        for name, chord in keys.items():
            with self.subTest(name):
                self.setUp()
                self.el('Edit1').send_keys(*chord)
                wait_for(lambda: expected[name](self.state()), what=name)
                self.assertEqual(self.value('Edit1'), '1000')

    def test_the_menu_of_the_right_button(self):
        ActionChains(self.driver).context_click(self.el('Panel1')).perform()
        menu = self.driver.execute_script("""
            return [...document.querySelectorAll('#Menu [role=menuitem]')].map(
              (i) => [i.dataset.command, i.querySelector('.text').textContent,
                      i.querySelector('.keys').textContent]);
        """)
        self.assertEqual(menu, [[c['name'], c['text'], c['keys']] for c in self.engine_commands()])
        self.assertEqual(menu[1][1:], ['Схема зоны заражения', 'F2'])
        self.assertEqual(self.driver.execute_script(
            'return document.activeElement.dataset.command'), 'save')
        # From the keyboard: down to the zone, Enter.
        self.keys(Keys.ARROW_DOWN, Keys.ENTER)
        wait_for(lambda: self.state()['zone'], what='the zone')
        self.assertEqual(self.driver.find_elements(By.ID, 'Menu'), [])
        # In the zone window too; Esc closes the menu and asks nothing.
        ActionChains(self.driver).context_click(self.el('Zone')).perform()
        self.assertEqual(len(self.driver.find_elements(By.ID, 'Menu')), 1)
        self.keys(Keys.ESCAPE)
        self.assertEqual(self.driver.find_elements(By.ID, 'Menu'), [])
        self.assertIsNone(self.box())
        # A click elsewhere closes it too; a number field keeps the browser's.
        ActionChains(self.driver).context_click(self.el('Button2')).perform()
        self.el('Height').click()
        self.assertEqual(self.driver.find_elements(By.ID, 'Menu'), [])
        ActionChains(self.driver).context_click(self.el('Edit2')).perform()
        self.assertEqual(self.driver.find_elements(By.ID, 'Menu'), [])
        # The copy from the menu.
        self.el('Edit2').click()
        ActionChains(self.driver).context_click(self.el('Panel1')).perform()
        self.keys(Keys.END, Keys.ARROW_UP, Keys.ARROW_UP, Keys.ARROW_UP, Keys.ENTER)
        wait_for(lambda: self.state()['copied'] == 1, what='the copy')
        self.assertEqual(self.active(), 'Edit2')

    def test_help_is_the_windows_and_tells_how_the_page_makes_a_pdf(self):
        self.el('Edit2').send_keys(Keys.F1)
        title, _, buttons, focused = self.wait_box()
        self.assertEqual((title, buttons, focused), ('Справка', ['Закрыть'], 'Закрыть'))
        text, engine = self.driver.execute_script("""
            const engine = document.createElement('template');
            engine.innerHTML = Module.helpHtml();
            return [document.getElementById('HelpText').textContent,
                    engine.content.textContent];
        """)
        self.assertEqual(text, engine)
        for words in ['Ctrl+Shift+C', 'Ctrl+E', 'F2', 'Сохранить как PDF', 'окно\nпечати браузера']:
            self.assertIn(words, text)
        self.close_box()
        self.assertEqual(self.active(), 'Edit2')

    def test_copy_gives_the_reports_text(self):
        self.choose('ComboBox1', 1)
        self.el('Edit1').send_keys(Keys.CONTROL, Keys.SHIFT, 'c')
        text = wait_for(lambda: self.driver.execute_script('return window.copied[0]'),
                        what='the copy')
        lines = text.split('\n')
        self.assertEqual(lines[0], 'Прогноз химической обстановки при аварии со СДЯВ')
        made = [l for l in lines if l.startswith('Дата и время составления: ')]
        self.assertEqual(len(made), 1)
        self.assertRegex(made[0], r'^Дата и время составления: \d\d\.\d\d\.\d{4} \d\d:\d\d$')
        for line in ['Исходные данные', 'Тип СДЯВ: Хлор', 'Результаты прогноза', 'Вывод'] + \
                self.lines():
            self.assertIn(line, lines)
        self.assertTrue(any(l.startswith('Прогноз составил: ') for l in lines))
        # Of an empty field: its error, and nothing copied.
        self.type_number('Edit2', '')
        self.el('Edit1').send_keys(Keys.CONTROL, Keys.SHIFT, 'c')
        self.assertEqual(self.wait_box()[1], 'Не указано количество СДЯВ (кг): введите целое число.')
        self.assertEqual(self.state()['copied'], 1)
        self.close_box()

    def test_the_report_carries_the_objects_table_as_the_windows(self):
        self.choose('ComboBox1', 1)
        heading = 'Объекты в районе аварии'
        self.el('Edit1').send_keys(Keys.CONTROL, Keys.SHIFT, 'c')
        alone = wait_for(lambda: self.driver.execute_script('return window.copied[0]'),
                         what='the copy')
        self.assertNotIn(heading, alone)
        # A typed object beside the main one: the table goes with the report.
        self.el('Edit1').send_keys(Keys.F2)
        self.el('AddObject').click()
        table = wait_for(lambda: self.driver.execute_script("""
            const t = document.getElementById('Objects');
            return t && t.rows.length === 3 ? t.dataset.text : null;"""), what='the table')
        self.assertEqual(len(table.split('\n')), 4)
        self.el('Edit1').send_keys(Keys.CONTROL, Keys.SHIFT, 'c')
        text = wait_for(lambda: self.driver.execute_script('return window.copied[1]'),
                        what='the second copy')
        self.assertTrue(text.startswith(alone.split('Дата и время составления')[0]))
        self.assertTrue(text.endswith('\n' + heading + '\n' + table), text)
        self.driver.execute_script("window.dispatchEvent(new Event('beforeprint'))")
        printed = self.driver.execute_script("""
            const part = document.querySelector('#Report #ReportObjects');
            return part && [part.querySelector('h2').textContent,
              [...part.querySelectorAll('tr')].map(
                (r) => [...r.cells].map((c) => c.textContent).join('\\t')).join('\\n') + '\\n',
              part.querySelectorAll('thead tr').length];""")
        # The copy's cells, each number printed with its unit by a no-break
        # space, as the window prints them.
        self.assertEqual([printed[0], printed[1].replace('\xa0', ' '), printed[2]],
                         [heading, table, 1])
        self.assertNotRegex(printed[1], r'\d |, °')
        # As the browser prints it: a short table on the footer's page; a long
        # one from the next page on, its heading row at the top of each, every
        # row once.
        footer = 'Составлено программой'
        columns = ' '.join(table.split('\n')[0].split('\t'))
        pages = printed_pages(self.driver)
        on = [i for i, p in enumerate(pages) if heading in p]
        self.assertEqual(on, [i for i, p in enumerate(pages) if footer in p])
        self.assertEqual(len(pages), 1, pages)
        for _ in range(59):
            self.el('AddObject').click()
        wait_for(lambda: self.driver.execute_script(
            "return document.getElementById('Objects').rows.length === 62"), what='60 objects')
        pages = printed_pages(self.driver)
        after = [i for i, p in enumerate(pages) if footer in p][0] + 1
        self.assertEqual(after, 1, pages)
        self.assertGreater(len(pages), after + 1, pages)
        self.assertEqual([i for i, p in enumerate(pages) if heading in p], [after])
        self.assertEqual([i for i, p in enumerate(pages) if columns in p],
                         list(range(after, len(pages))))
        # A row: the name, then its distance and azimuth.
        rows = [re.match(r'Объект (\d+) \d+ \d+ ', line) for p in pages for line in p.split('\n')]
        rows = [m.group(1) for m in rows if m]
        self.assertEqual(rows, [str(n) for n in range(1, 61)])

    def test_the_lines_are_read_when_they_change(self):
        self.assertEqual(self.driver.execute_script(
            'return arguments[0].map((n) => document.getElementById(n).getAttribute("aria-live"))',
            LINE_IDS), ['polite'] * 5)


class ReportDetails(PageCase):
    """"Сведения для отчёта": the window's dialog in the page, the details in
    the printed report, the lasting ones kept in localStorage."""

    def report_text(self):
        self.driver.execute_script("window.dispatchEvent(new Event('beforeprint'))")
        return self.el('Report').get_attribute('textContent')

    def open_details(self):
        self.el('Edit1').send_keys(Keys.CONTROL, 'd')
        self.assertEqual(self.wait_box()[0], 'Сведения для отчёта')

    def set_values(self, values):
        self.driver.execute_script("""
            for (const [id, v] of Object.entries(arguments[0])) {
              document.getElementById('Details-' + id).value = v;
            }""", values)

    def values(self):
        return self.driver.execute_script("""
            const out = {};
            for (const e of document.querySelectorAll('[id^="Details-"]')) {
              out[e.id.slice(8)] = e.type === 'checkbox' ? e.checked : e.value;
            }
            return out;""")

    def test_details_fill_the_report_and_the_lasting_ones_are_kept(self):
        self.driver.execute_script('window.localStorage.clear()')
        self.open_page()
        self.open_details()
        offered = self.values()
        # No accident time until one is given: the clock's only in the field
        # that "известны" opens.
        self.assertEqual((offered['horizon'], offered['known'], offered['organisation']),
                         ('4', False, ''))
        self.assertTrue(self.el('Details-accident').get_property('disabled'))
        self.assertRegex(offered['accident'], r'^\d{4}-\d\d-\d\dT\d\d:\d\d$')
        self.el('Details-known').click()
        self.set_values({
            'organisation': 'ООО «Химпром»', 'facility': 'Склад аммиака № 2',
            'place': 'г. Новомосковск', 'accident': '2026-12-22T08:15',
            'madeByName': 'Иванов И. И.', 'madeByPosition': 'Начальник штаба ГО',
            'approvedBy': 'Директор Петров П. П.'})
        self.press_ok()
        text = self.report_text()
        for line in ['Организация: ООО «Химпром»', 'Объект: Склад аммиака № 2',
                     'Место аварии: г. Новомосковск', 'Дата и время аварии: 22.12.2026 08:15',
                     'Количество СДЯВ, кг: 10000', 'Срок прогноза, ч: 4',
                     'Подход заражённого воздуха к объекту: 22.12.2026 08:23',
                     'Глубина по расчёту 128,9 км больше пути, который заражённый воздух '
                     'пройдёт за 4 ч: 28,8 км',
                     'Прогноз составил: Начальник штаба ГО Иванов И. И.',
                     'Прогноз утвердил: Директор Петров П. П.', 'Составлено программой sdyav ']:
            self.assertIn(line, text)
        self.assertNotIn('Колличество', text)

        # Another visit: the organisation, the names and the horizon kept, the
        # accident's own details not; a changed horizon changes the limit.
        self.open_page()
        self.open_details()
        kept = self.values()
        self.assertEqual((kept['organisation'], kept['madeByName'], kept['facility'],
                          kept['place']), ('ООО «Химпром»', 'Иванов И. И.', '', ''))
        self.set_values({'horizon': '6'})
        self.press_ok()
        text = self.report_text()
        self.assertIn('Срок прогноза, ч: 6', text)
        self.assertIn('пройдёт за 6 ч: 43,2 км', text)
        # Esc leaves the details as they were.
        self.open_details()
        self.set_values({'organisation': 'другая'})
        self.keys(Keys.ESCAPE)
        self.wait_no_box()
        self.assertIn('Организация: ООО «Химпром»', self.report_text())

    def test_the_report_with_every_detail_is_one_sheet(self):
        # The default forecast: the travel-limit warning and the notes in it.
        self.open_details()
        self.el('Details-known').click()
        self.set_values({
            'organisation': 'ООО «Химпром»', 'facility': 'Склад аммиака № 2',
            'place': 'г. Новомосковск, ул. Заводская, 5', 'accident': '2026-12-22T08:15',
            'horizon': '4', 'madeByName': 'Иванов И. И.', 'madeByPosition': 'Начальник штаба ГО',
            'approvedBy': 'Директор Петров П. П.'})
        self.press_ok()
        pages = printed_pages(self.driver)
        self.assertEqual(len(pages), 1, pages)
        for line in ['Прогноз химической обстановки при аварии со СДЯВ',
                     'Организация: ООО «Химпром»', 'Объект: Склад аммиака № 2',
                     'Место аварии: г. Новомосковск, ул. Заводская, 5',
                     'Дата и время аварии: 22.12.2026 08:15',
                     'больше пути, который заражённый воздух пройдёт за 4 ч',
                     '1. Зона возможного заражения', '2. Путь заражённого воздуха',
                     'Прогноз составил: Начальник штаба ГО Иванов И. И.',
                     'Прогноз утвердил: Директор Петров П. П.', 'Составлено программой sdyav ']:
            self.assertIn(line, pages[0])
        # Drawn by the engine at the size it is printed, the printed page's
        # width (210 mm less 33 mm of margins) in CSS pixels, less its frame:
        # its texts as big as on the screen.
        width, height = self.driver.execute_script("""
            const svg = document.querySelector('#Report svg');
            return [svg.width.baseVal.value, svg.height.baseVal.value];""")
        self.assertAlmostEqual(width, 177 / 25.4 * 96 - 2, delta=1.5)
        self.assertGreater(height, 300)

    def test_an_unknown_accident_time_stays_unknown(self):
        # OK pressed for another detail puts no time of the clock's into the
        # report; opened again, the dialog offers none.
        self.open_details()
        self.set_values({'facility': 'Склад № 2'})
        self.press_ok()
        text = self.report_text()
        self.assertIn('Объект: Склад № 2', text)
        self.assertIn('Дата и время аварии: __.__.____ __:__', text)
        self.assertNotIn('Подход заражённого воздуха к объекту:', text)
        self.open_details()
        self.el('Details-known').click()
        self.el('Details-known').click()
        self.press_ok()
        self.open_details()
        again = self.values()
        self.assertFalse(again['known'])
        self.assertTrue(self.el('Details-accident').get_property('disabled'))
        self.set_values({'organisation': 'ООО «Химпром»'})
        self.press_ok()
        text = self.report_text()
        self.assertIn('Организация: ООО «Химпром»', text)
        self.assertIn('Дата и время аварии: __.__.____ __:__', text)

    def test_no_substance_no_zone_in_the_report_and_the_picture(self):
        self.type_number('Edit2', '0')
        self.type_number('Edit1', '0')
        text = self.report_text()
        self.assertIn('Зоны заражения нет', text)
        self.assertNotIn('находится в зоне', text)
        self.el('Edit1').send_keys(Keys.F2)
        wait_for(lambda: self.driver.execute_script(
            "const z = document.getElementById('Zone'); return z.open && z.querySelector('svg');"),
            what='the zone')
        picture = self.driver.execute_script(
            "return document.querySelector('#Zone svg').textContent")
        self.assertIn('зоны заражения нет', picture)
        self.assertIn('Зоны заражения нет', picture)

    def test_damaged_storage_gives_the_defaults(self):
        for stored in ['\x00{мусор', '{"horizon": 1000, "organisation": 5}', '[1, 2]', 'null']:
            with self.subTest(stored):
                self.driver.execute_script(
                    "window.localStorage.setItem('sdyav.reportDetails', arguments[0])", stored)
                self.open_page()
                text = self.report_text()
                self.assertIn('Организация: ______', text)
                self.assertIn('Срок прогноза, ч: 4', text)
        self.driver.execute_script('window.localStorage.clear()')


class Offline(unittest.TestCase):
    def test_opens_from_file_with_the_network_off(self):
        driver = start_browser('ru')
        try:
            driver.execute_cdp_cmd('Network.enable', {})
            driver.execute_cdp_cmd('Network.emulateNetworkConditions', {
                'offline': True, 'latency': 0, 'downloadThroughput': 0,
                'uploadThroughput': 0})
            driver.get(PAGE_URL)
            wait_for(lambda: driver.execute_script(
                'const f = document.getElementById("Form1");'
                'return f && f.dataset.state === "ready";'), what='the page')
            self.assertEqual(driver.find_element(By.ID, 'Height').text,
                             'Глубина зоны заражения: 128934,84 м')
            requested = set()
            for entry in driver.get_log('performance'):
                message = json.loads(entry['message'])['message']
                params = message['params']
                if (message['method'] == 'Network.requestWillBeSent'
                        and params.get('documentURL') == PAGE_URL):
                    requested.add(params['request']['url'])
            # The page itself, and its own module read from inside it.
            others = {u for u in requested if u != PAGE_URL and not u.startswith('data:')}
            self.assertEqual(others, set())
            self.assertIn(PAGE_URL, requested)
        finally:
            stop_browser(driver)


FIXTURES = os.path.realpath(os.path.join(os.path.dirname(__file__), '..', 'fixtures'))

# A map of one colour that no mark of the overlay has, and the zone's fill
# (#f4a261 at 0.45) over it.
MAP_COLOUR = (0x3C, 0x8D, 0x2F)
ZONE_OVER_MAP = tuple(round(0.45 * z + 0.55 * m) for z, m in zip((0xF4, 0xA2, 0x61), MAP_COLOUR))


def png_of_one_colour(width, height, colour):
    import struct
    import zlib

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))
    rows = b''.join(b'\0' + bytes(colour) * width for _ in range(height))
    return (b'\x89PNG\r\n\x1a\n'
            + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))


def situation_with_map(png):
    """The shared situation file with another map of its size inside it."""
    import base64
    with open(os.path.join(FIXTURES, 'plan.sdyav.json'), encoding='utf-8') as f:
        situation = json.load(f)
    situation['map']['image'] = 'data:image/png;base64,' + base64.b64encode(png).decode()
    path = os.path.join(tempfile.mkdtemp(prefix='sdyav-map-'), 'green.sdyav.json')
    with open(path, 'w', encoding='utf-8') as f:
        json.dump(situation, f, ensure_ascii=False)
    return path


def ppm_pixels(data):
    """(width, height, bytes of RGB) of a binary PPM as pdftoppm writes it."""
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    assert fields[0] == b'P6' and fields[3] == b'255', fields
    return int(fields[1]), int(fields[2]), data[at + 1:]


def colour_rows(width, height, pixels, colour, by=3):
    """How many pixels are near the colour, and the first and last row."""
    count, top, bottom = 0, None, None
    for y in range(height):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        n = sum(1 for x in range(0, len(row), 3)
                if all(abs(row[x + i] - colour[i]) <= by for i in range(3)))
        if n:
            count += n
            top = y if top is None else top
            bottom = y
    return count, top, bottom


class SituationCase(PageCase):
    """A situation file opened in the page's zone window, and its table."""

    def open_situation(self, path):
        self.el('Edit1').send_keys(Keys.F2)
        self.driver.find_element(By.ID, 'OpenSituationFile').send_keys(path)

    def table(self):
        return self.driver.execute_script("""
            const t = document.getElementById('Objects');
            if (!t || !t.rows.length) return null;
            return [...t.rows].map((r) => [...r.cells].map((c) => c.textContent).join('\\t'))
                .join('\\n') + '\\n';
        """)


class Situation(SituationCase):
    """The situation file the window's test opens, opened in the page."""

    def test_the_shared_file_gives_the_shared_table(self):
        self.open_situation(os.path.join(FIXTURES, 'plan.sdyav.json'))
        with open(os.path.join(FIXTURES, 'plan.objects.txt'), encoding='utf-8') as f:
            expected = f.read()
        wait_for(lambda: self.table() == expected, what='the objects table')
        # The facility through the form's own handlers: chlorine, banked
        # storage, 500 kg, and the lines of that forecast.
        self.assertEqual(self.driver.execute_script(
            'return [ComboBox1.selectedIndex, ComboBox4.selectedIndex]'), [1, 1])
        self.assertEqual(self.value('Edit2'), '500')
        self.assertEqual(self.lines()[0], 'Глубина зоны заражения: 283822,31 м')
        self.assertEqual(self.el('WindFromText').text, '270° (З)')
        self.assertFalse(self.driver.execute_script('return document.getElementById("Map").hidden'))
        # The overlay is the engine's: the zone, the source, every object in
        # view (the village, 2.5 km off, lies beyond the map's edge).
        self.assertEqual(self.driver.execute_script("""
            const svg = document.querySelector('#Map svg');
            return [svg.querySelectorAll('.zone-shape').length,
                    svg.querySelectorAll('.source').length,
                    [...svg.querySelectorAll('circle.object')].map((c) => c.getAttribute('fill'))];
        """), [1, 1, ['#c1121f', '#c1121f', '#2a9d8f']])
        # The wind turned: the farm is now downwind, the school not.
        wind = self.el('WindFrom')
        wind.send_keys(Keys.CONTROL, 'a')
        wind.send_keys('90')
        wait_for(lambda: self.table().split('\n')[2].startswith('Ферма\t1000\t270\tв зоне'),
                 what='the table after the wind')
        self.assertEqual(self.el('WindFromText').text, '90° (В)')
        # The rows in their new order, each name in its verdict's colour as
        # its mark on the map (the farm now in the zone, the school out),
        # and each cell editable as its object's: the village typed, of the
        # others (placed, and the facility's own) the names alone.
        named = [True, False, False, False, False, False]
        self.assertEqual(self.driver.execute_script("""
            return [...document.getElementById('Objects').rows].slice(1).map((r) =>
              [r.cells[0].textContent, getComputedStyle(r.cells[0]).color,
               [...r.cells].map((c) => c.isContentEditable)]);
        """), [['Объект экономики', 'rgb(193, 18, 31)', named],
               ['Ферма', 'rgb(193, 18, 31)', named],
               ['Школа № 3', 'rgb(0, 0, 0)', named],
               ['Посёлок Лесной', 'rgb(0, 0, 0)', [True, True, True, False, False, False]]])
        # Saved as the window saves it: the same situation, the map inside.
        self.fake_picker()
        self.el('SaveSituation').click()
        saved = json.loads(bytes(self.saved(1)[0]).decode('utf-8'))
        with open(os.path.join(FIXTURES, 'plan.sdyav.json'), encoding='utf-8') as f:
            original = json.load(f)
        original['wind_from'] = 90
        # The facility as the page shows it, with the other inputs and the
        # report's details beside it.
        del original['facility']
        original['inputs'] = {'substance': 'Хлор', 'stability': 'Инверсия', 'wind_speed': 1,
                              'storage': 'Обвалованное', 'terrain': 'Открытая',
                              'distance': 1000, 'quantity': 500}
        original['report'] = {'organisation': '', 'object': '', 'place': '', 'accident': None,
                              'horizon_hours': 4, 'made_by_name': '', 'made_by_position': '',
                              'approved_by': ''}
        original['main_object'] = 'Объект экономики'
        self.assertEqual(saved, original)
        # The row chosen stays with its object when the rows move.
        self.driver.execute_script("""
            return [...document.getElementById('Objects').rows]
              .find((r) => r.cells[0].textContent === 'Ферма').cells[3];""").click()
        wind.send_keys(Keys.CONTROL, 'a')
        wind.send_keys('270')
        wait_for(lambda: self.table().split('\n')[4].startswith('Ферма\t'), what='the rows back')
        self.el('RemoveObject').click()
        wait_for(lambda: 'Ферма' not in self.table(), what='the farm removed')
        self.assertEqual([r.split('\t')[0] for r in self.table().split('\n')[1:-1]],
                         ['Объект экономики', 'Школа № 3', 'Посёлок Лесной'])

    def click_map(self, x, y):
        """A click at a map pixel, the map fitted in the view as it opens:
        1.6 view units a pixel, the map's middle in the view's."""
        view = self.el('Map')
        # The whole view on the screen: the click's offset is from its middle.
        self.driver.execute_script('arguments[0].scrollIntoView({block: "center"})', view)
        size = view.size
        unit = size['width'] / 680
        vx, vy = (x - 200) * 1.6 * unit, (y - 150) * 1.6 * unit
        ActionChains(self.driver).move_to_element_with_offset(view, round(vx), round(vy)) \
            .click().perform()

    def test_objects_placed_typed_and_edited_as_in_the_window(self):
        self.open_situation(os.path.join(FIXTURES, 'plan.sdyav.json'))
        wait_for(lambda: self.table() and not self.driver.execute_script(
            'return document.getElementById("Map").hidden'), what='the map')
        self.driver.execute_script("""
            window.answers = ['250', '  Склад  '];
            window.prompt = () => window.answers.shift();""")
        hint = lambda: self.el('Hint').text
        rows = lambda: self.table().split('\n')[1:-1]

        def near(name, distance, azimuth):
            """The row's distance and azimuth within what clicks on whole
            screen pixels move them (the scale's among them)."""
            def check():
                row = [r.split('\t') for r in rows() if r.startswith(name + '\t')]
                if not row:
                    return False
                d, a = int(row[0][1]), int(row[0][2])
                return abs(d - distance) <= distance * 0.03 and min(abs(a - azimuth), 360 - abs(a - azimuth)) <= 2
            return check
        # The scale by two clicks and the metres typed: 50 pixels are 250 m.
        self.el('PickScale').click()
        self.assertEqual(hint(), 'Щёлкните первую точку отрезка известной длины')
        self.click_map(50, 100)
        self.assertEqual(hint(), 'Щёлкните вторую точку отрезка')
        self.click_map(100, 100)
        wait_for(near('Школа № 3', 300, 90), what='5 m a pixel')
        # Off the map nothing is placed, and the tool still waits.
        self.el('PickSource').click()
        self.click_map(-6, 150)
        self.assertEqual(hint(), 'Щёлкните место аварии')
        self.click_map(260, 250)  # 500 m south of the school
        wait_for(near('Школа № 3', 500, 0), what='the source moved')
        self.assertEqual(hint(), '')
        self.el('PickObject').click()
        self.click_map(360, 250)  # 500 m east of the source
        wait_for(near('Склад', 500, 90), what='the object placed')
        # A typed object: its distance taken, an azimuth of 400 refused.
        self.el('AddObject').click()
        wait_for(lambda: any(r.startswith('Объект 5\t') for r in rows()), what='the new row')
        def edit(column, text):
            cell = self.driver.execute_script("""
                const row = [...document.getElementById('Objects').rows]
                  .find((r) => r.cells[0].textContent === 'Объект 5');
                return row.cells[arguments[0]];""", column)
            cell.click()
            ActionChains(self.driver).key_down(Keys.CONTROL).send_keys('a') \
                .key_up(Keys.CONTROL).send_keys(text).perform()
            self.el('Hint').click()  # the cell left
        edit(1, '50000')
        wait_for(lambda: any(r.startswith('Объект 5\t50000\t') for r in rows()),
                 what='the distance taken')
        azimuth = [r for r in rows() if r.startswith('Объект 5\t')][0].split('\t')[2]
        edit(2, '400')
        wait_for(lambda: any(r.startswith('Объект 5\t50000\t' + azimuth + '\t') for r in rows()),
                 what='the azimuth as it was')
        # The placed object's distance is where it stands: not editable.
        self.assertEqual(self.driver.execute_script("""
            const row = [...document.getElementById('Objects').rows]
              .find((r) => r.cells[0].textContent === 'Склад');
            return [...row.cells].map((c) => c.isContentEditable);"""),
            [True, False, False, False, False, False])

    def test_a_map_with_its_world_file(self):
        with open(os.path.join(FIXTURES, 'plan.sdyav.json'), encoding='utf-8') as f:
            url = json.load(f)['map']['image']
        self.el('Edit1').send_keys(Keys.F2)
        # 400 pixels of 2.5 m, or refused: then a metre a pixel, and the
        # user told once, over the map.
        cases = [
            ('2.5\n0\n0\n-2.5\n500000\n6000000\n', 1000, None),
            ('2.5\n0\n0\n', 400, 'в нём должно быть шесть чисел, а числа 4 нет'),
            ('2.5\n0\n0\n2.5\n500000\n6000000\n', 400,
             'он отражает карту зеркально или сводит её в линию'),
        ]
        shown = []
        for world, metres, why in cases:
            with self.subTest(world=world):
                folder = tempfile.mkdtemp(prefix='sdyav-map-')
                with open(os.path.join(folder, 'plan.png'), 'wb') as f:
                    f.write(base64.b64decode(url.split(',', 1)[1]))
                with open(os.path.join(folder, 'plan.pgw'), 'w') as f:
                    f.write(world)
                self.driver.find_element(By.ID, 'OpenMapFile').send_keys(
                    os.path.join(folder, 'plan.png') + '\n' + os.path.join(folder, 'plan.pgw'))
                if why:
                    title, text, buttons, _ = self.wait_box()
                    self.assertEqual(text, 'Файл привязки «plan.pgw» не использован: ' + why +
                                     '; задайте масштаб и север двумя щелчками.')
                    self.assertEqual(buttons, ['OK'])
                    self.assertFalse(self.driver.execute_script(
                        'return document.getElementById("Map").hidden'))
                    self.press_ok()
                else:
                    wait_for(lambda: not self.driver.execute_script(
                        'return document.getElementById("Map").hidden'), what='the map')
                    self.assertIsNone(self.box())
                self.fake_picker()
                self.el('SaveSituation').click()
                saved = json.loads(bytes(self.saved(1)[0]).decode('utf-8'))
                self.assertEqual(saved['map']['scale'],
                                 {'from': [0, 0], 'to': [400, 0], 'metres': metres})
                # North up either way; the source in the middle.
                if why:
                    self.assertNotIn('north', saved['map'])
                else:
                    north = saved['map']['north']
                    self.assertEqual(north['from'][0], north['to'][0])
                    self.assertGreater(north['from'][1], north['to'][1])
                self.assertEqual(saved['source'], [200, 150])
                # The file's own bytes, though the map was shown from the file.
                self.assertEqual(saved['map']['image'], url)
                # The map before this one given up: its address no longer
                # gives an image, this one's does.
                shown.append(self.driver.execute_script(
                    "return document.querySelector('#Map img').src"))
                self.assertEqual([self.driver.execute_async_script("""
                    const done = arguments[arguments.length - 1];
                    const image = new Image();
                    image.onload = () => done(true);
                    image.onerror = () => done(false);
                    image.src = arguments[0];""", u) for u in shown[-2:]],
                    [False, True][-len(shown):])

    def test_a_map_in_real_coordinates(self):
        """An OziExplorer .map chosen with the map (its bytes in
        Windows-1251): the status line says what was read and, under the
        pointer, where it is; the source typed by its coordinates; the saved
        file keeps the georeference."""
        with open(os.path.join(FIXTURES, 'plan.sdyav.json'), encoding='utf-8') as f:
            url = json.load(f)['map']['image']
        self.el('Edit1').send_keys(Keys.F2)
        folder = tempfile.mkdtemp(prefix='sdyav-map-')
        with open(os.path.join(folder, 'plan.png'), 'wb') as f:
            f.write(base64.b64decode(url.split(',', 1)[1]))
        with open(os.path.join(FIXTURES, 'ozi', 'pulkovo-latlon.map'), 'rb') as f:
            ozi = f.read()
        with open(os.path.join(folder, 'plan.map'), 'wb') as f:
            f.write(ozi)
        self.driver.find_element(By.ID, 'OpenMapFile').send_keys(
            os.path.join(folder, 'plan.png') + '\n' + os.path.join(folder, 'plan.map'))
        wait_for(lambda: not self.driver.execute_script(
            'return document.getElementById("Map").hidden'), what='the map')
        self.assertIsNone(self.box())
        status = lambda: self.el('Status').text
        wait_for(lambda: 'Привязка «plan.map»: Пулково 1942, широта и долгота; '
                 '3 точки.' in status(), what='the calibration in the status line')
        self.assertTrue(status().startswith('Источник: 55,'), status())
        # The pointer over the map: its latitude and longitude, and the
        # Gauss–Krüger grid of Pulkovo 1942.
        ActionChains(self.driver).move_to_element(self.el('Map')).perform()
        wait_for(lambda: ' · СК-42, зона 7: X ' in status(), what="the pointer's point")
        ActionChains(self.driver).move_to_element(self.el('Objects')).perform()
        wait_for(lambda: status().startswith('Источник: '), what='the source again')
        # The source typed by its coordinates; then text that is none.
        self.driver.execute_script("""
            window.answers = ['55.75, 37.6', 'Москва'];
            window.prompt = () => window.answers.shift();""")
        self.el('SourceCoordinates').click()
        wait_for(lambda: status().startswith('Источник: 55,75000° с. ш., 37,60000° в. д.'),
                 what='the typed source')
        self.el('SourceCoordinates').click()
        _, text, _, _ = self.wait_box()
        self.assertTrue(text.startswith('Координаты не приняты'), text)
        self.press_ok()
        self.fake_picker()
        self.el('SaveSituation').click()
        saved = json.loads(bytes(self.saved(1)[0]).decode('utf-8'))
        self.assertEqual(saved['map']['georeference']['projection'], 'lat_lon')
        self.assertEqual(saved['map']['georeference']['datum'], 'pulkovo1942')
        self.assertNotIn('scale', saved['map'])
        self.assertIn('Координаты', self.table().split('\n')[0])

    def test_the_printed_report_shows_the_map_under_the_zone(self):
        self.open_situation(situation_with_map(png_of_one_colour(400, 300, MAP_COLOUR)))
        wait_for(lambda: not self.driver.execute_script(
            'return document.getElementById("Map").hidden'), what='the map')
        # Convection: a zone wide enough to read on the map.
        self.choose('ComboBox2', 2)
        self.driver.execute_script("window.dispatchEvent(new Event('beforeprint'))")
        report = self.el('Report')
        pictures = report.find_elements(By.CSS_SELECTOR, 'svg')
        self.assertEqual(len(pictures), 1)
        self.assertTrue(self.driver.execute_script("""
            const svg = arguments[0];
            const image = svg.querySelector('.map-image image');
            return image !== null && image.getAttribute('href').startsWith('data:image/png;base64,')
              && svg.querySelector('.zone-shape') !== null
              && svg.querySelectorAll('circle.object').length > 0;
        """, pictures[0]))
        # Printed by the browser itself: the map's pixels in the picture,
        # under the zone, below the report's texts.
        pdf = printed_pdf(self.driver)
        folder = tempfile.mkdtemp(prefix='sdyav-report-')
        try:
            with open(os.path.join(folder, 'report.pdf'), 'wb') as f:
                f.write(pdf)
            subprocess.run(['pdftoppm', '-r', '48', '-f', '1', '-l', '1', '-singlefile',
                            os.path.join(folder, 'report.pdf'), os.path.join(folder, 'page')],
                           check=True, timeout=60)
            with open(os.path.join(folder, 'page.ppm'), 'rb') as f:
                width, height, pixels = ppm_pixels(f.read())
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        count, top, bottom = colour_rows(width, height, pixels, MAP_COLOUR)
        # The frame holds the village typed 2500 m east too, past the map's
        # edge.
        self.assertGreater(count, width * height // 25)
        self.assertGreater(top, height // 5)
        over, over_top, over_bottom = colour_rows(width, height, pixels, ZONE_OVER_MAP)
        self.assertGreater(over, count // 20)
        self.assertGreaterEqual(over_top, top)
        self.assertLessEqual(over_bottom, bottom)

    def test_a_refused_file_changes_nothing_and_says_why(self):
        with open(os.path.join(FIXTURES, 'plan.sdyav.json'), encoding='utf-8') as f:
            text = f.read()
        bad = os.path.join(tempfile.mkdtemp(prefix='sdyav-situation-'), 'bad.sdyav.json')
        with open(bad, 'w', encoding='utf-8') as f:
            f.write(text.replace('[260, 150]', '[460, 150]'))
        self.open_situation(bad)
        title, message, buttons, _ = self.wait_box()
        self.assertEqual(message, 'Файл обстановки: «objects[0].at»: точка (460, 150) '
                                  'вне изображения 400 × 300')
        self.keys(Keys.ENTER)
        self.wait_no_box()
        self.assertEqual(self.driver.execute_script('return ComboBox1.selectedIndex'), 0)
        self.assertEqual(self.value('Edit2'), '10000')
        self.assertTrue(self.driver.execute_script('return document.getElementById("Map").hidden'))


# An older file: chlorine in a banked store, 500 kg, and two objects.
OLDER_FILE = '''{"format": "sdyav-situation", "version": 1,
  "source": [0, 0], "wind_from": 270,
  "objects": [{"name": "Школа № 3", "distance": 600, "azimuth": 90},
              {"name": "Посёлок Лесной", "distance": 2500, "azimuth": 100}],
  "facility": {"substance": "Хлор", "storage": "Обвалованное", "quantity": 500}}'''

FRESH_REPORT = {'organisation': '', 'object': '', 'place': '', 'accident': None,
                'horizon_hours': 4, 'made_by_name': '', 'made_by_position': '',
                'approved_by': ''}


class SituationKept(SituationCase):
    """What the situation file keeps is what the page shows when it is saved,
    and opening it shows all of it again; the window writes the same bytes."""

    def setUp(self):
        super().setUp()
        self.folder = tempfile.mkdtemp(prefix='sdyav-kept-')
        self.fake_picker()

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def write(self, name, data):
        path = os.path.join(self.folder, name)
        with open(path, 'wb') as f:
            f.write(data if isinstance(data, bytes) else data.encode('utf-8'))
        return path

    def save_by_keys(self, count):
        """Ctrl+Shift+S from a number field: the bytes of the count-th save."""
        self.el('Edit1').send_keys(Keys.CONTROL, Keys.SHIFT, 's')
        return bytes(self.saved(count)[count - 1])

    def details_by_keys(self):
        """The report's details typed into the dialog field after field,
        "известны" ticked: the accident's time the field offers."""
        self.el('Edit1').send_keys(Keys.CONTROL, 'd')
        self.wait_box()
        self.assertEqual(self.active(), 'Details-organisation')
        self.keys('ГУ МЧС', Keys.TAB, 'Склад № 2', Keys.TAB, 'Ж/д станция', Keys.TAB)
        self.assertEqual(self.active(), 'Details-known')
        self.keys(Keys.SPACE, Keys.TAB)
        self.assertEqual(self.active(), 'Details-horizon')
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys('a').key_up(Keys.CONTROL) \
            .send_keys('6', Keys.TAB, 'Иванов И. И.', Keys.TAB, 'инженер', Keys.TAB,
                       'Петров П. П.').perform()
        accident = self.value('Details-accident')
        self.keys(Keys.ENTER)
        self.wait_no_box()
        return accident

    def shown(self):
        """The inputs as the form shows them, the lines and the wind."""
        return self.driver.execute_script("""
            return [[1, 2, 3, 4, 5].map((n) => document.getElementById('ComboBox' + n).selectedIndex),
                    Edit1.value, Edit2.value,
                    ['Height', 'timeA'].map((n) => document.getElementById(n).textContent),
                    document.getElementById('WindFromText').textContent];""")

    def test_a_fresh_page_saves_what_it_shows(self):
        saved = json.loads(self.save_by_keys(1))
        self.assertEqual(saved['inputs'], {
            'substance': 'Аммиак', 'stability': 'Инверсия', 'wind_speed': 1,
            'storage': 'Открытое', 'terrain': 'Открытая', 'distance': 1000, 'quantity': 10000})
        self.assertEqual(saved['report'], FRESH_REPORT)
        self.assertEqual(saved['main_object'], 'Объект экономики')

    def test_changes_are_saved_and_open_again(self):
        self.driver.execute_script('window.localStorage.clear()')
        self.open_situation(self.write('older.sdyav.json', OLDER_FILE))
        wait_for(lambda: self.value('Edit2') == '500', what='the file opened')
        self.assertEqual(self.driver.execute_script('return ComboBox1.selectedIndex'), 1)
        for name, position in [('ComboBox1', 0), ('ComboBox2', 2), ('ComboBox3', 2),
                               ('ComboBox4', 0), ('ComboBox5', 1)]:
            self.choose(name, position)
        self.type_number('Edit1', '2500')
        self.type_number('Edit2', '10000')
        accident = self.details_by_keys()
        wind = self.el('WindFrom')
        wind.send_keys(Keys.CONTROL, 'a')
        wind.send_keys('90')
        wait_for(lambda: self.el('WindFromText').text == '90° (В)', what='the wind')
        before = self.shown()

        text = self.save_by_keys(1)
        saved = json.loads(text)
        self.assertEqual(saved['inputs'], {
            'substance': 'Аммиак', 'stability': 'Конвекция', 'wind_speed': 3,
            'storage': 'Открытое', 'terrain': 'Закрытая', 'distance': 2500, 'quantity': 10000})
        self.assertEqual(saved['report'], {
            'organisation': 'ГУ МЧС', 'object': 'Склад № 2', 'place': 'Ж/д станция',
            'accident': accident, 'horizon_hours': 6, 'made_by_name': 'Иванов И. И.',
            'made_by_position': 'инженер', 'approved_by': 'Петров П. П.'})
        self.assertEqual(saved['wind_from'], 90)
        self.assertNotIn('facility', saved)

        # A page of its own, nothing kept from before, opens it and shows all
        # of it again: the form, the details, the report, the table's clock.
        self.driver.execute_script('window.localStorage.clear()')
        self.open_page()
        self.fake_picker()
        self.open_situation(self.write('changed.sdyav.json', text))
        wait_for(lambda: self.shown() == before, what='the inputs of the file')
        self.el('Edit1').send_keys(Keys.CONTROL, 'd')
        self.wait_box()
        values = self.driver.execute_script("""
            const out = {};
            for (const e of document.querySelectorAll('[id^="Details-"]')) {
              out[e.id.slice(8)] = e.type === 'checkbox' ? e.checked : e.value;
            }
            return out;""")
        self.assertEqual(values, {
            'organisation': 'ГУ МЧС', 'facility': 'Склад № 2', 'place': 'Ж/д станция',
            'accident': accident, 'known': True, 'horizon': '6', 'madeByName': 'Иванов И. И.',
            'madeByPosition': 'инженер', 'approvedBy': 'Петров П. П.'})
        self.keys(Keys.ESCAPE)
        self.wait_no_box()
        self.driver.execute_script("window.dispatchEvent(new Event('beforeprint'))")
        report = self.el('Report').get_attribute('textContent')
        for line in ['Организация: ГУ МЧС', 'Объект: Склад № 2', 'Срок прогноза, ч: 6',
                     'Прогноз утвердил: Петров П. П.']:
            self.assertIn(line, report)
        self.assertEqual(self.driver.execute_script(
            'return document.querySelectorAll("#Objects th").length'), 8)
        # Saved from there, the same bytes.
        self.assertEqual(self.save_by_keys(1), text)

    def test_the_windows_bytes_both_ways(self):
        """The page's file opened in the window and saved there is the same
        file byte for byte; the window's opened in the page and saved again
        too."""
        tool = os.environ.get('SITUATION_RESAVE', '')
        if not tool or not os.path.exists(tool):
            self.skipTest('the window\'s situation_resave is not built: ' + tool)
        self.open_situation(os.path.join(FIXTURES, 'plan.sdyav.json'))
        wait_for(lambda: self.value('Edit2') == '500', what='the file opened')
        self.choose('ComboBox2', 1)
        self.type_number('Edit1', '1500')
        self.details_by_keys()
        page = self.save_by_keys(1)
        window = os.path.join(self.folder, 'window.sdyav.json')
        subprocess.run([tool, self.write('page.sdyav.json', page), window], check=True,
                       timeout=60)
        with open(window, 'rb') as f:
            self.assertEqual(f.read(), page)
        self.open_page()
        self.fake_picker()
        self.open_situation(window)
        wait_for(lambda: self.value('Edit1') == '1500', what='the window\'s file opened')
        self.assertEqual(self.save_by_keys(1), page)


class HostileFiles(SituationCase):
    """Files from others, by the window's own rules."""

    def write_situation(self, change):
        with open(os.path.join(FIXTURES, 'plan.sdyav.json'), encoding='utf-8') as f:
            situation = json.load(f)
        change(situation)
        path = os.path.join(tempfile.mkdtemp(prefix='sdyav-hostile-'), 'a.sdyav.json')
        with open(path, 'w', encoding='utf-8') as f:
            json.dump(situation, f, ensure_ascii=False)
        return path

    def refused(self, change):
        self.driver.find_element(By.ID, 'OpenSituationFile').send_keys(
            self.write_situation(change))
        _, message, _, _ = self.wait_box()
        self.press_ok()
        return message

    def test_a_files_map_is_taken_by_the_windows_rules(self):
        import base64
        import struct
        import zlib
        self.el('Edit1').send_keys(Keys.F2)
        svg = 'data:image/svg+xml;base64,' + base64.b64encode(
            b'<svg xmlns="http://www.w3.org/2000/svg" width="400" height="300"/>').decode()
        # A valid 20000 x 20000 PNG of one bit a pixel: small as a file, 1.5 GB
        # drawn.
        rows = zlib.compress(b''.join(b'\0' + bytes(2500) for _ in range(20000)), 9)

        def chunk(kind, data):
            body = kind + data
            return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))
        huge = (b'\x89PNG\r\n\x1a\n'
                + chunk(b'IHDR', struct.pack('>IIBBBBB', 20000, 20000, 1, 0, 0, 0, 0))
                + chunk(b'IDAT', rows) + chunk(b'IEND', b''))
        start = 'Файл обстановки: «map.image»: карта '
        cases = [
            ('\\\\127.0.0.1\\share\\map.png',
             start + '«\\\\127.0.0.1\\share\\map.png» не открывается: сетевой путь '
             '«\\\\127.0.0.1\\share\\map.png»: карта берётся только из папки файла '
             'обстановки и вложенных в неё'),
            ('../plan.png', start + '«../plan.png» не открывается: путь «../plan.png» '
             'выходит из папки («..»): карта берётся только из папки файла обстановки '
             'и вложенных в неё'),
            ('plan.png', start + '«plan.png» не открывается: страница не читает файлы с '
             'диска'),
            (svg, start + '«data: URL» не открывается: в data: URL не изображение из тех, '
             'что открываются (image/png, image/jpeg, image/bmp, image/webp)'),
            ('data:image/png;base64,' + base64.b64encode(huge).decode(),
             start + '«data: URL» не открывается: изображение 20000 × 20000 пикселей '
             'займёт 1526 МБ, больше предела в 1024 МБ'),
        ]
        for image, message in cases:
            with self.subTest(image=image[:40]):
                def change(s, image=image):
                    s['map']['image'] = image
                self.assertEqual(self.refused(change), message)
                self.assertTrue(self.driver.execute_script(
                    'return document.getElementById("Map").hidden'))

        # Base64 broken by blanks, as the window reads it too.
        def spaced(s):
            head, data = s['map']['image'].split(',', 1)
            s['map']['image'] = head + ',' + ' \n'.join(
                data[i:i + 76] for i in range(0, len(data), 76))
        self.driver.find_element(By.ID, 'OpenSituationFile').send_keys(
            self.write_situation(spaced))
        wait_for(lambda: not self.driver.execute_script(
            'return document.getElementById("Map").hidden'), what='the map')
        self.assertIsNone(self.box())

    def test_the_page_offers_only_the_maps_it_opens(self):
        accept = self.driver.find_element(By.ID, 'OpenMapFile').get_attribute('accept')
        self.assertEqual(accept.split(','),
                         ['.png', '.jpg', '.jpeg', '.bmp', '.webp', '.pgw', '.jgw', '.wld',
                          '.prj', '.map', '.kml'])
        # An SVG chosen all the same is refused as the window refuses it.
        folder = tempfile.mkdtemp(prefix='sdyav-map-')
        with open(os.path.join(folder, 'plan.png'), 'wb') as f:
            f.write(b'<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"/>')
        self.el('Edit1').send_keys(Keys.F2)
        self.driver.find_element(By.ID, 'OpenMapFile').send_keys(os.path.join(folder, 'plan.png'))
        _, message, _, _ = self.wait_box()
        self.assertEqual(message, 'Карта «plan.png» не открывается: не изображение из тех, что '
                                  'открываются (image/png, image/jpeg, image/bmp, image/webp)')

    def test_a_map_cut_short_opens_with_a_note(self):
        import base64
        jpeg = base64.b64decode(self.driver.execute_script("""
            const c = document.createElement('canvas');
            c.width = 400; c.height = 300;
            const g = c.getContext('2d');
            for (let i = 0; i < 4000; ++i) {
              g.fillStyle = `rgb(${i % 256}, ${(i * 7) % 256}, ${(i * 13) % 256})`;
              g.fillRect((i * 37) % 400, (i * 91) % 300, 9, 9);
            }
            return c.toDataURL('image/jpeg', 0.9).split(',')[1];"""))
        folder = tempfile.mkdtemp(prefix='sdyav-map-')
        path = os.path.join(folder, 'cut.jpg')
        with open(path, 'wb') as f:
            f.write(jpeg[:len(jpeg) // 2])
        self.el('Edit1').send_keys(Keys.F2)
        self.driver.find_element(By.ID, 'OpenMapFile').send_keys(path)
        _, message, _, _ = self.wait_box()
        self.assertEqual(message, 'Карта «cut.jpg» открыта, но её изображение повреждено или '
                                  'обрезано: часть его может быть пустой или серой (файл '
                                  'кончается раньше изображения).')
        self.press_ok()
        self.assertFalse(self.driver.execute_script(
            'return document.getElementById("Map").hidden'))

    def test_objects_and_names_within_the_files_limits(self):
        def many(s):
            s['objects'] = [{'name': 'Объект %d' % i, 'distance': 1000, 'azimuth': 90}
                            for i in range(2000)]
        self.open_situation(self.write_situation(many))
        wait_for(lambda: self.table() and len(self.table().split('\n')) == 2003, what='the table')
        self.el('AddObject').click()
        _, message, _, _ = self.wait_box()
        self.assertEqual(message, 'Объектов уже 2000: больше в обстановку не добавить')
        self.press_ok()
        self.driver.execute_script("""
            const cell = document.querySelector('#Objects tr:nth-child(3) td');
            cell.focus();
            cell.textContent = 'ж'.repeat(201);
            cell.blur();""")
        _, message, _, _ = self.wait_box()
        self.assertEqual(message, 'Название объекта длиннее 200 знаков (201)')
        self.press_ok()
        self.assertEqual(len(self.table().split('\n')), 2003)

    def test_the_saved_svg_is_well_formed_whatever_the_names(self):
        def named(s):
            s['objects'][0]['name'] = 'Школа\ufffe № 3\uffff'
            s['objects'][1]['name'] = 'Посёлок\u0001\u001b Лесной'
        self.open_situation(self.write_situation(named))
        wait_for(lambda: not self.driver.execute_script(
            'return document.getElementById("Map").hidden'), what='the map')
        self.fake_picker()
        self.el('SaveImage').send_keys(Keys.ENTER)
        picture = bytes(self.saved(1)[0])
        self.assertIn('Школа № 3'.encode('utf-8'), picture)
        folder = tempfile.mkdtemp(prefix='sdyav-svg-')
        try:
            path = os.path.join(folder, 'map.svg')
            with open(path, 'wb') as f:
                f.write(picture)
            subprocess.run(['xmllint', '--noout', path], check=True, timeout=60)
            subprocess.run(['rsvg-convert', '-o', path + '.png', path], check=True, timeout=60)
        finally:
            shutil.rmtree(folder, ignore_errors=True)


class ZonePanel(SituationCase):
    """The zone window opens with its tools and table, a map open stands in
    view in the picture's place, and the table has the columns the window's
    and the report's have."""

    def test_at_1366_by_768_the_map_is_in_view(self):
        try:
            self.driver.set_window_size(1366, 768)
            # Open with the zone window, before any file.
            self.el('Edit1').send_keys(Keys.F2)
            self.assertTrue(self.driver.execute_script(
                'return document.getElementById("Situation").open'))
            self.driver.find_element(By.ID, 'OpenSituationFile').send_keys(
                os.path.join(FIXTURES, 'plan.sdyav.json'))
            wait_for(lambda: not self.driver.execute_script(
                'return document.getElementById("Map").hidden'), what='the map')
            top, bottom, height, schematic = self.driver.execute_script("""
                const r = document.getElementById('Map').getBoundingClientRect();
                const s = document.querySelector('#Zone > svg');
                return [r.top, r.bottom, innerHeight, s ? getComputedStyle(s).display : null];""")
            self.assertGreaterEqual(top, 0)
            self.assertLessEqual(bottom, height)
            self.assertEqual(schematic, 'none')
        finally:
            self.driver.set_window_size(900, 700)

    def test_the_clock_columns_with_the_accidents_time(self):
        self.open_situation(os.path.join(FIXTURES, 'plan.sdyav.json'))
        headings = lambda: self.driver.execute_script(
            'return [...document.querySelectorAll("#Objects th")].map((h) => h.textContent)')
        wait_for(lambda: len(headings()) == 6, what='the table')
        self.el('Edit1').send_keys(Keys.CONTROL, 'd')
        self.wait_box()
        self.el('Details-known').click()
        self.driver.execute_script(
            'document.getElementById("Details-accident").value = "2026-12-22T08:15"')
        self.press_ok()
        wait_for(lambda: len(headings()) == 8, what='the clock columns')
        self.assertEqual(headings()[6:], ['Время подхода', 'Время окончания'])
        # The report's table has the same, row for row, each number printed
        # with its unit by a no-break space.
        self.driver.execute_script("window.dispatchEvent(new Event('beforeprint'))")
        printed = self.driver.execute_script("""
            return [...document.querySelectorAll('#ReportObjects tr')]
              .map((r) => [...r.cells].map((c) => c.textContent).join('\\t')).join('\\n') + '\\n';""")
        self.assertEqual(printed.replace('\xa0', ' '), self.table())
        self.assertIn('\t08:23\t', self.table())

class ZoneByKeys(SituationCase):
    """Every action of the zone window from the keyboard, as in the window:
    Tab reaches every control, "Сохранить изображение..." among them; the
    source, the scale and an object are placed by the arrows, the step
    shown, and Enter; the source by distance and azimuth from a point."""

    def setUp(self):
        super().setUp()
        self.open_situation(os.path.join(FIXTURES, 'plan.sdyav.json'))
        wait_for(lambda: not self.driver.execute_script(
            'return document.getElementById("Map").hidden'), what='the map')
        self.driver.execute_script("""
            window.answers = [];
            window.prompt = () => window.answers.shift();""")

    def saved_situation(self):
        self.fake_picker()
        self.el('SaveSituation').click()
        return json.loads(bytes(self.saved(1)[0]).decode('utf-8'))

    def press(self, *keys):
        for key in keys:
            self.keys(key)

    def step(self):
        text = self.el('MapKeys').text
        m = re.search(r'шаг ([\d,]+) м', text)
        self.assertIsNotNone(m, text)
        return float(m.group(1).replace(',', '.'))

    def test_every_control_by_tab(self):
        self.driver.execute_script('document.getElementById("OpenMap").focus()')
        seen = []
        for _ in range(60):
            now = self.driver.execute_script("""
                const e = document.activeElement;
                return e.tagName === 'TD' ? 'cell' : e.id;""")
            if not seen or seen[-1] != now:
                seen.append(now)
            if now == 'SaveImage':
                break
            self.keys(Keys.TAB)
        self.assertEqual(seen, ['OpenMap', 'PickScale', 'PickNorth', 'PickSource', 'SourceFrom',
                                'PickObject', 'WindFrom', 'Map', 'cell', 'AddObject',
                                'RemoveObject', 'SourceCoordinates', 'OpenSituation',
                                'SaveSituation', 'ImportObjects', 'ExportGeo', 'SaveImage'])

    def test_the_map_by_the_arrows(self):
        # The source three steps east.
        self.el('PickSource').send_keys(Keys.ENTER)
        self.assertEqual(self.active(), 'Map')
        step = self.step()
        self.press(Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.ENTER)
        self.press(Keys.PAGE_UP)
        self.assertEqual(self.step(), {5: 10, 10: 20, 20: 50, 50: 100, 100: 200}[step])
        # The scale: two points four steps apart are 500 m.
        self.driver.execute_script("window.answers = ['500']")
        self.el('PickScale').send_keys(Keys.ENTER)
        big = self.step()
        self.press(Keys.ENTER, *[Keys.ARROW_DOWN] * 4, Keys.ENTER)
        # An object a step north of there, named.
        self.driver.execute_script("window.answers = ['Склад']")
        self.el('PickObject').send_keys(Keys.ENTER)
        self.press(Keys.ARROW_UP, Keys.ENTER)
        saved = self.saved_situation()
        self.assertEqual(saved['source'], [200 + 3 * step / 10, 150])
        pixels = 4 * big / 10
        self.assertEqual(saved['map']['scale'], {
            'from': saved['source'], 'to': [saved['source'][0], 150 + pixels], 'metres': 500})
        metres_per_pixel = 500 / pixels
        store = [o for o in saved['objects'] if o['name'] == 'Склад'][0]['at']
        self.assertEqual(store, [saved['source'][0], 150 + pixels - big / metres_per_pixel])
        # + and - zoom about the point.
        transform = lambda: [float(n) for n in re.findall(r'-?[\d.]+(?:e-?\d+)?', self.driver.execute_script(
            'return document.querySelector("#Map img").style.transform'))]
        before = transform()
        self.el('Map').send_keys('+')
        self.assertGreater(transform()[2], before[2])
        self.el('Map').send_keys('-')
        for now, was in zip(transform(), before):
            self.assertAlmostEqual(now, was, places=6)

    def test_the_source_from_a_point(self):
        self.el('SourceFrom').send_keys(Keys.ENTER)
        self.wait_box()
        self.assertEqual(self.active(), 'SourceFrom-point')
        # The school, 60 pixels (600 m) east of the source, then 500 m south
        # of it.
        self.assertEqual(self.driver.execute_script(
            'return [...document.getElementById("SourceFrom-point").options].map((o) => o.text)'),
            ['Место аварии сейчас', 'Школа № 3', 'Ферма'])
        self.press(Keys.ARROW_DOWN, Keys.TAB, '500', Keys.TAB, '180', Keys.ENTER)
        self.wait_no_box()
        self.assertEqual(self.saved_situation()['source'], [260, 200])

TYPED = [('Больница', '3000', '95'), ('Школа № 3', '600', '80'), ('Детский сад', '1200', '270'),
         ('Посёлок Лесной', '2500', '100'), ('Ферма', '400', '85')]


class ObjectsTyped(SituationCase):
    """The objects table typed from the keyboard alone, as in the window:
    every edit reaches the object it was typed for, whatever becomes of the
    order, and Tab goes through the cells as in a spreadsheet."""

    def setUp(self):
        super().setUp()
        self.el('Edit1').send_keys(Keys.F2)
        wind = self.el('WindFrom')
        wind.send_keys(Keys.CONTROL, 'a')
        wind.send_keys('270')  # the zone lies east
        wait_for(lambda: self.el('WindFromText').text == '270° (З)', what='the wind')

    def with_key(self, modifier, key):
        """A key with a modifier held, as a hand presses them."""
        ActionChains(self.driver).key_down(modifier).send_keys(key).key_up(modifier).perform()

    def at(self):
        """The object and the column of the cell that has the keyboard."""
        return self.driver.execute_script("""
            const td = document.activeElement;
            if (!td || td.tagName !== 'TD') return document.activeElement.id;
            return td.parentElement.cells[0].textContent + ':' + td.cellIndex;""")

    def meant(self, objects, main):
        """The table of the situation meant, opened from a file in a page of
        its own."""
        folder = tempfile.mkdtemp(prefix='sdyav-meant-')
        try:
            path = os.path.join(folder, 'meant.sdyav.json')
            with open(path, 'w', encoding='utf-8') as f:
                json.dump({'format': 'sdyav-situation', 'version': 1, 'source': [0, 0],
                           'wind_from': 270, 'main_object': main,
                           'objects': [{'name': n, 'distance': int(d), 'azimuth': int(a)}
                                       for n, d, a in objects]}, f)
            self.open_page()
            self.open_situation(path)
            wait_for(lambda: self.table() and main in self.table(), what='the file opened')
            return self.table()
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def type_objects(self, objects):
        """Each object into the row "Добавить объект" makes (the button, then
        Insert in the table): its name, Tab, distance, Tab, azimuth, Enter."""
        self.el('AddObject').send_keys(Keys.ENTER)
        for i, (name, distance, azimuth) in enumerate(objects):
            if i:
                self.keys(Keys.INSERT)
            self.keys(name, Keys.TAB, distance, Keys.TAB, azimuth, Keys.ENTER)

    def test_the_table_typed_whole_and_the_main_object_renamed(self):
        self.type_objects(TYPED)
        # Back to the main object's name by Shift+Tab, and renamed.
        for _ in range(30):
            if self.at() == 'Объект экономики:0':
                break
            self.with_key(Keys.SHIFT, Keys.TAB)
        self.assertEqual(self.at(), 'Объект экономики:0')
        self.keys('Завод «Восток»', Keys.ENTER)
        typed = self.table()
        # Kept in the file and the report.
        self.fake_picker()
        self.el('SaveSituation').click()
        saved = json.loads(bytes(self.saved(1)[0]).decode('utf-8'))
        self.assertEqual(saved['main_object'], 'Завод «Восток»')
        self.assertEqual([o['name'] for o in saved['objects']], [o[0] for o in TYPED])
        self.driver.execute_script("window.dispatchEvent(new Event('beforeprint'))")
        self.assertIn('Завод «Восток»', self.el('ReportObjects').get_attribute('textContent'))
        self.assertEqual(typed, self.meant(TYPED, 'Завод «Восток»'))

    def test_tab_and_shift_tab_as_in_a_spreadsheet(self):
        self.type_objects(TYPED[:2])
        cells = self.driver.execute_script("""
            return [...document.querySelectorAll('#Objects td')].filter((td) => td.isContentEditable)
              .map((td) => td.parentElement.cells[0].textContent + ':' + td.cellIndex);""")
        self.assertEqual(cells, ['Объект экономики:0', 'Школа № 3:0', 'Школа № 3:1',
                                 'Школа № 3:2', 'Больница:0', 'Больница:1', 'Больница:2'])
        self.driver.execute_script("""
            const td = document.querySelector('#Objects td[contenteditable]');
            td.focus();""")
        forward = [self.at()]
        for _ in range(len(cells)):
            self.keys(Keys.TAB)
            forward.append(self.at())
        self.assertEqual(forward, cells + ['AddObject'])
        back = []
        for _ in range(len(cells) + 1):
            self.with_key(Keys.SHIFT, Keys.TAB)
            back.append(self.at())
        self.assertEqual(back[:-1], cells[::-1])
        self.assertEqual(back[-1], 'WindFrom')
        # The school typed 5000 m off: its row goes below the hospital's, and
        # the azimuth typed next is the school's.
        self.driver.execute_script("""
            [...document.querySelectorAll('#Objects tr')]
              .find((r) => r.cells[0].textContent === 'Школа № 3').cells[1].focus();""")
        self.with_key(Keys.CONTROL, 'a')
        self.keys('5000', Keys.TAB)
        self.assertEqual(self.at(), 'Школа № 3:2')
        self.keys('70', Keys.ENTER)
        rows = self.table().split('\n')[1:-1]
        self.assertTrue(rows[2].startswith('Школа № 3\t5000\t70\t'), rows)
        self.assertTrue(rows[1].startswith('Больница\t3000\t95\t'), rows)

    def test_a_click_into_the_next_cell_right_after_an_edit(self):
        self.type_objects(TYPED[:2])
        cell = lambda name, column: self.driver.execute_script("""
            return [...document.querySelectorAll('#Objects tr')]
              .find((r) => r.cells[0].textContent === arguments[0]).cells[arguments[1]];""",
            name, column)
        # The school's distance typed, then straight into the hospital's,
        # the school's row moving meanwhile.
        cell('Школа № 3', 1).click()
        self.with_key(Keys.CONTROL, 'a')
        self.keys('4000')
        cell('Больница', 1).click()
        self.with_key(Keys.CONTROL, 'a')
        self.keys('1500')
        self.el('Hint').click()
        rows = self.table().split('\n')[1:-1]
        self.assertEqual([r.split('\t')[:3] for r in rows],
                         [['Объект экономики', '1000', '90'], ['Больница', '1500', '95'],
                          ['Школа № 3', '4000', '80']])

class GeoFiles(SituationCase):
    """The situation to a GIS and objects from one, in the page as in the
    window: the export the native tool writes for the same file."""

    # All seven inputs and the accident's time: the page and the tool
    # forecast the same.
    SITUATION = {
        'format': 'sdyav-situation', 'version': 1,
        'inputs': {'substance': 'Хлор', 'stability': 'Изотермия', 'wind_speed': 2,
                   'storage': 'Открытое', 'terrain': 'Открытая',
                   'distance': 1500, 'quantity': 800},
        'report': {'accident': '2026-12-25T14:00', 'horizon_hours': 4},
        'source': [0, 0], 'source_coordinates': {'lat': 55.75, 'lon': 37.62},
        'wind_from': 270,
        'objects': [{'name': 'Школа № 3', 'distance': 600, 'azimuth': 90}],
    }

    def write(self, name, text):
        path = os.path.join(self.folder, name)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)
        return path

    def setUp(self):
        super().setUp()
        self.folder = tempfile.mkdtemp(prefix='sdyav-geo-')

    def test_objects_from_a_gis_and_the_situation_to_one(self):
        # A plan in metres: the reason, and no name asked for.
        self.open_situation(os.path.join(FIXTURES, 'plan.sdyav.json'))
        wait_for(lambda: self.value('Edit2') == '500', what='the file opened')
        self.fake_picker()
        self.el('ExportGeo').click()
        _, message, _, _ = self.wait_box()
        self.assertIn('у источника нет широты и долготы', message)
        self.press_ok()
        self.assertEqual(self.driver.execute_script('return window.pickerCalls.length'), 0)

        situation = self.write('geo.sdyav.json', json.dumps(self.SITUATION, ensure_ascii=False))
        self.open_page()
        self.fake_picker()
        self.open_situation(situation)
        wait_for(lambda: self.value('Edit2') == '800', what='the file opened')
        # Objects from a CSV as a Russian table has it.
        self.driver.find_element(By.ID, 'ImportObjectsFile').send_keys(self.write(
            'schools.csv', 'Наименование;Широта;Долгота\nШкола № 5;55,7505;37,64\n'))
        title, message, _, _ = self.wait_box()
        self.assertEqual((title, message),
                         ('Обстановка', 'Добавлено объектов: 1 (из «schools.csv»).'))
        self.press_ok()
        wait_for(lambda: 'Школа № 5' in (self.table() or ''), what='the object in the table')
        # A file that cannot be read: its reason, the table as it was.
        before = self.table()
        self.driver.find_element(By.ID, 'ImportObjectsFile').send_keys(self.write(
            'bad.kml', '<!DOCTYPE kml><kml/>'))
        _, message, _, _ = self.wait_box()
        self.assertTrue(message.startswith('Объекты из «bad.kml» не добавлены: '), message)
        self.press_ok()
        self.assertEqual(self.table(), before)

        # Each kind by the picker's name: the native tool's bytes for the
        # file saved with the object added.
        self.el('SaveSituation').click()
        saved = self.write('saved.sdyav.json', bytes(self.saved(1)[0]).decode('utf-8'))
        tool = os.environ.get('NATIVE_BATCH', '')
        for count, extension in enumerate(('kml', 'geojson', 'gpx'), start=2):
            self.driver.execute_script('window.pickerAnswer = arguments[0]', 'zone.' + extension)
            self.el('ExportGeo').click()
            written = bytes(self.saved(count)[-1])
            self.assertTrue(b'\xd0\xa8\xd0\xba\xd0\xbe\xd0\xbb\xd0\xb0 \xe2\x84\x96 5'
                            in written, extension)  # "Школа № 5"
            if tool and os.path.exists(tool):
                native = subprocess.run([tool, '--' + extension, '--situation', saved],
                                        check=True, capture_output=True, timeout=60).stdout
                self.assertEqual(written, native, extension)
        self.assertEqual(self.driver.execute_script(
            'return window.pickerCalls[1].types.map((t) => Object.values(t.accept)[0][0])'),
            ['.kml', '.geojson', '.gpx'])
        if not tool or not os.path.exists(tool):
            self.skipTest('the native sdyav-batch is not built: ' + tool)


if __name__ == '__main__':
    if not PAGE or not os.path.exists(PAGE):
        sys.exit('usage: page_tests.py PAGE [TestClass ...]')
    unittest.main(argv=[sys.argv[0], '-v'] + sys.argv[2:])
