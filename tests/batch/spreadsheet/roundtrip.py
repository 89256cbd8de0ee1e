#!/usr/bin/env python3
"""sdyav-batch with LibreOffice Calc itself, as its users meet it.

Calc makes a sheet of scenarios from the fixture, saves it as Windows-1251
CSV with ";" and as UTF-8 CSV with ",", sdyav-batch answers each (with and
without --details), and Calc reads every answer back into a sheet. In each,
every answer must be a number cell equal to the engine's figure, every text
of --details a text cell, and the sheet's own columns as they were; the row
that is bad comes back in its place, its answers empty and its reason a text
cell under "Ошибка", and the rows after it beside their answers.

Usage: roundtrip.py SDYAV_BATCH FIXTURE.fods WORK_DIR
"""

import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET
import zipfile

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
}

# The window's five figures for the fixture's rows, by the value of "№";
# None for the row that is bad, and the line the message names it by.
FIGURES = {
    1: ["128934.84", "3868.04", "249362864.00", "500.00", "1.30"],
    2: ["15160.84", "2274.13", "17238828.00", "555.56", "11.00"],
    3: ["256.80", "205.44", "26379.33", "11.11", "0.42"],
    4: ["371909.97", "11157.30", "2074755328.00", "12499.88", "9.89"],
    5: None,
    6: ["128934.84", "3868.04", "249362864.00", "500.00", "1.30"],
}
BAD_LINE = 6
ERROR = "Ошибка"
EMPTY = ("", None, "")
OWN_COLUMNS = ["№", "Объект", "Примечание"]
ANSWERS = [
    "Глубина (м)",
    "Ширина (м)",
    "Площадь (м2)",
    "Время (с)",
    "Продолжительность (ч)",
]
DETAILS = [
    "Вывод",
    "Подход (ч мин с)",
    "Действие (ч мин с)",
    "Скорость переноса (м/с)",
    "Угол сектора (°)",
    "Гп (м)",
    "Превышение Гп",
    "Принятая глубина (м)",
]
NUMBER_DETAILS = {"Скорость переноса (м/с)", "Угол сектора (°)", "Гп (м)",
                  "Принятая глубина (м)"}

# Field separator, text quote, character set (34 Windows-1251, 76 UTF-8),
# first line; for reading, the language of the numbers (1049 Russian: a
# decimal comma).
DIALECTS = {
    "cp1251": ("59,34,34,1", "59,34,34,1,,1049", "cp1251", ";"),
    "utf8": ("44,34,76,1", "44,34,76,1,,1033", "utf-8", ","),
}


class Failure(Exception):
    pass


def soffice(work, args):
    profile = "file://" + os.path.join(work, "profile")
    run = subprocess.run(
        ["soffice", "-env:UserInstallation=" + profile, "--headless",
         "--norestore"] + args,
        cwd=work, capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        raise Failure("soffice %s: %s%s" % (args, run.stdout, run.stderr))


def cells(path):
    """The first sheet's rows, each a list of (type, value, text)."""
    with zipfile.ZipFile(path) as z:
        root = ET.fromstring(z.read("content.xml"))
    table = root.find(".//table:table", NS)
    rows = []
    for row in table.iter("{%s}table-row" % NS["table"]):
        out = []
        for cell in row:
            if cell.tag not in ("{%s}table-cell" % NS["table"],
                                "{%s}covered-table-cell" % NS["table"]):
                continue
            kind = cell.get("{%s}value-type" % NS["office"], "")
            value = cell.get("{%s}value" % NS["office"])
            text = "\n".join("".join(p.itertext())
                             for p in cell.findall("text:p", NS))
            repeat = int(cell.get("{%s}number-columns-repeated" % NS["table"],
                                  "1"))
            out.extend([(kind, value, text)] * min(repeat, 64))
        while out and out[-1] == ("", None, ""):
            out.pop()
        if out:
            rows.append(out)
    return rows


def check_sheet(name, sheet, answer_csv, original, details):
    header = [c[2] for c in sheet[0]]
    names = [c[2] for c in original[0]]
    answers = ANSWERS + (DETAILS if details else [])
    wanted = names + answers + [ERROR]
    if header != wanted:
        raise Failure("%s: header %s, not %s" % (name, header, wanted))
    if len(sheet) != len(original):
        raise Failure("%s: %d rows, not %d" % (name, len(sheet), len(original)))
    figures = []
    for r, (row, before, line) in enumerate(zip(sheet[1:], original[1:],
                                                answer_csv[1:]), start=2):
        row = row + [EMPTY] * (len(wanted) - len(row))
        before = before + [EMPTY] * (len(names) - len(before))
        for column in OWN_COLUMNS:
            i = names.index(column)
            if row[i] != before[i]:
                raise Failure("%s row %d: %s is %s, was %s" %
                              (name, r, column, row[i], before[i]))
        number = int(float(before[names.index("№")][1]))
        kind, value, text = row[len(wanted) - 1]
        written = line[len(wanted) - 1]
        if FIGURES[number] is None:
            for k, column in enumerate(answers):
                if row[len(names) + k] != EMPTY:
                    raise Failure("%s row %d: %s is %s, not empty" %
                                  (name, r, column, row[len(names) + k]))
            if kind != "string" or text != written or written == "":
                raise Failure("%s row %d: %s is %s %r; written %r" %
                              (name, r, ERROR, kind, text, written))
            continue
        if row[len(wanted) - 1] != EMPTY:
            raise Failure("%s row %d: %s is %s, not empty" %
                          (name, r, ERROR, row[len(wanted) - 1]))
        for k, expected in enumerate(FIGURES[number]):
            kind, value, text = row[len(names) + k]
            if kind != "float" or float(value) != float(expected):
                raise Failure("%s row %d: %s is %s %r (%r), not the number %s" %
                              (name, r, ANSWERS[k], kind, value, text, expected))
            figures.append(value)
        if details:
            for k, column in enumerate(DETAILS):
                kind, value, text = row[len(names) + len(ANSWERS) + k]
                written = line[len(names) + len(ANSWERS) + k]
                if column in NUMBER_DETAILS:
                    good = kind == "float" and float(value) == float(
                        written.replace(",", "."))
                elif written == "":
                    good = kind == "" and text == ""
                else:
                    good = kind == "string" and text == written
                if not good:
                    raise Failure("%s row %d: %s is %s %r %r; written %r" %
                                  (name, r, column, kind, value, text, written))
    return figures


def read_csv(path, encoding, separator):
    import csv
    with open(path, encoding=encoding, newline="") as f:
        return list(csv.reader(f, delimiter=separator))


def main():
    batch, fixture, work = sys.argv[1:4]
    work = os.path.abspath(work)
    os.makedirs(work, exist_ok=True)
    # The profile is kept between runs: a fresh one costs a second or two.
    for entry in os.listdir(work):
        if entry != "profile":
            path = os.path.join(work, entry)
            shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
    shutil.copy(fixture, os.path.join(work, "scenarios.fods"))
    soffice(work, ["--convert-to", "ods", "scenarios.fods"])
    original = cells(os.path.join(work, "scenarios.ods"))

    report = []
    for dialect, (write, read, encoding, separator) in DIALECTS.items():
        os.makedirs(os.path.join(work, dialect))
        soffice(work, ["--convert-to",
                       "csv:Text - txt - csv (StarCalc):" + write,
                       "--outdir", dialect, "scenarios.ods"])
        written = os.path.join(work, dialect, "scenarios.csv")
        answers = []
        for details in (False, True):
            answer = os.path.join(
                work, dialect, "answer%s.csv" % ("-details" if details else ""))
            with open(written, "rb") as i, open(answer, "wb") as o:
                run = subprocess.run([batch] + (["--details"] if details else []),
                                     stdin=i, stdout=o, stderr=subprocess.PIPE,
                                     env=dict(os.environ, LC_ALL="C.UTF-8"))
            said = run.stderr.decode()
            if (run.returncode != 1 or said.count("\n") != 1 or
                    not said.startswith("sdyav-batch: line %d: quantity " %
                                        BAD_LINE)):
                raise Failure("%s: sdyav-batch exit %d: %s" %
                              (answer, run.returncode, said))
            answers.append((answer, details))
        soffice(work, ["--infilter=CSV:" + read, "--convert-to", "ods",
                       "--outdir", os.path.join(dialect, "back")] +
                [a for a, _ in answers])
        for answer, details in answers:
            back = os.path.join(work, dialect, "back",
                                os.path.basename(answer)[:-4] + ".ods")
            figures = check_sheet(os.path.relpath(back, work), cells(back),
                                  read_csv(answer, encoding, separator),
                                  original, details)
            report.append("%s%s: %s" % (dialect, " --details" if details else "",
                                         " ".join(figures)))
    print("LibreOffice read back every answer as the engine's number:")
    print("\n".join(report))


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print("spreadsheet round trip: " + str(e), file=sys.stderr)
        sys.exit(1)
