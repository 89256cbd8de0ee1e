#include "usage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "columns.h"
#include "sdyav/tables.h"

namespace sdyav::batch {
namespace {

// What a column holds, as the help lists it: a column of choices, or a
// number in the given words.
struct Row {
  std::size_t column;
  std::string_view number;  // empty: the engine's choices
};

struct Words {
  std::string_view before;  // up to the rows
  std::string_view windUnit;
  std::array<Row, Columns::kNeeded> rows;
  std::string_view after;  // up to the contact line
  std::string_view reportBugs;
};

constexpr Words kRussian{
    R"(Использование: sdyav-batch [ПАРАМЕТР]... < сценарии.csv > результаты.csv
  или: sdyav-batch --situation ФАЙЛ [--kml|--geojson|--gpx] > результат

Прогноз химической обстановки сразу для многих сценариев, с теми же цифрами,
что показывает окно sdyav.

Вход (стандартный ввод, CSV): первая строка называет столбцы
  Вещество, Устойчивость, Ветер, Хранилище, Местность, Расстояние, Количество
(или substance, stability, wind, storage, terrain, distance, quantity) в
любом порядке, через "," или через ";", как пишут русские табличные
программы; регистр букв и пробелы вокруг названий не важны. Другие столбцы —
столбцы пользователя: они выводятся без изменений на своих местах. Далее по
сценарию в строке:
)",
    "(м/с)",
    {Row{0, {}}, Row{1, {}}, Row{2, {}}, Row{3, {}}, Row{4, {}},
     Row{6, "м, от 1 до 5 десятичных цифр (ведущие нули допускаются)"},
     Row{5, "кг, от 1 до 5 десятичных цифр (ведущие нули допускаются)"}},
    R"(Регистр букв и пробелы вокруг значений не важны (в том числе неразрывные).
В числах тысячи можно отделить пробелом ("10 000"); дробь, знак, порядок или
единица измерения — ошибка. Поля могут быть в кавычках, как допускает CSV;
концы строк LF или CR LF; пустые строки до заголовка пропускаются. Текст в
UTF-8, с меткой порядка байтов или без неё, или в Windows-1251: кодировку
решает весь текст вне ASCII в первых 64 КиБ входа.

Выход (стандартный вывод, CSV): столбцы входа, за ними глубина, ширина,
площадь, время и продолжительность с двумя знаками после запятой: глубина и
ширина в м, площадь в м2, время в с, продолжительность в ч; последний
столбец — причина, по которой строка плохая (см. ниже). Заголовок ответов
на языке заголовка входа. Результат пишется так же, как вход: тот же
разделитель, кодировка, метка и концы строк; при ";" числа с десятичной
запятой, иначе с точкой.

Параметры:
  --details                добавить вывод отчёта (в зоне ли объект), время
                           подхода и продолжительность действия в часах и
                           минутах, скорость переноса заражённого воздуха,
                           угол сектора, путь Гп, который этот воздух
                           пройдёт за 4 ч, предупреждение, когда глубина
                           больше Гп, и принятую глубину (меньшую из
                           глубины и Гп), по которой судят, в зоне ли
                           объект, как в отчёте окна
  --encoding=utf-8|cp1251  читать и писать в этой кодировке, какой бы ни был
                           вход
  --delimiter=,|;          этот разделитель, какой бы ни был заголовок
  --jobs N                 отвечать в N потоков, от 1 до 1024 (по
                           умолчанию: сколько ядер доступно процессу, в
                           Windows не больше 4); результат от N не зависит
  --no-header              не выводить строку заголовка
  --skip-bad-rows          не выводить плохие и пустые строки и столбец
                           "Ошибка", как прежние версии
  --situation ФАЙЛ         вместо стандартного ввода оценить файл
                           обстановки: вывести таблицу объектов окна в CSV
                           (разделитель и кодировка — из --delimiter и
                           --encoding, по умолчанию "," и UTF-8)
  --kml, --geojson, --gpx  с --situation вывести вместо таблицы обстановку
                           для ГИС: KML для Google Earth и онлайн-карт,
                           GeoJSON (RFC 7946) или точки GPX
  -h, --help               показать эту справку и выйти
  --version                показать версию и выйти

Файл обстановки (*.sdyav.json, сохранённый окном) оценивается так, как его
показывает окно: прогноз по его полям главного окна (недостающие — как при
открытии окна), горизонту и времени аварии, и таблица объектов со всеми
столбцами окна, с координатами, где они есть у источника. Зона, сектор,
дуга принятой глубины, источник и объекты с их положением и временем
подхода выгружаются только в настоящих координатах: на карте с привязкой
или по введённым широте и долготе источника. Код возврата 2, если файл не
прочитан или выгрузить нечего.

Сообщения и справка на русском языке, когда LC_ALL, LC_MESSAGES или LANG
называют русский язык, иначе на английском.

У каждой строки входа своя строка выхода, по порядку, так что ответы стоят
рядом со своими сценариями: пустая строка остаётся пустой, а плохая
(неизвестный выбор, не то число полей, число не из 1–5 цифр, незакрытая
кавычка, строка длиннее 8 КиБ) выводится со своими полями, пустыми столбцами
ответов и причиной в последнем столбце "Ошибка" ("error", когда заголовок
на английском), пустом у хороших строк. Плохая строка называется и в
стандартном потоке ошибок как "sdyav-batch: строка N: ...", и код возврата
тогда 1.

Слишком большой вход можно разрезать на части, каждая со строкой заголовка,
и обработать отдельно (GNU parallel --pipe --header : раздаёт их ядрам и
машинам): одна строка заголовка и результаты частей с --no-header, по
порядку, дают результат одного запуска. Номера строк в сообщениях тогда
считаются внутри части.

Код возврата: 0 — все строки получили ответ; 1 — были плохие строки; 2 —
строки заголовка нет или в ней нет нужных столбцов, аргумент не понят либо
не удалось прочитать вход или записать результат.
)",
    "Об ошибках сообщайте по адресу: ",
};

constexpr Words kEnglish{
    R"(Usage: sdyav-batch [OPTION]... < scenarios.csv > results.csv
  or:  sdyav-batch --situation FILE [--kml|--geojson|--gpx] > output

Forecasts the chemical situation for many scenarios at once, with exactly the
figures the sdyav window shows.

Input (standard input, CSV): the first line names the columns
  substance, stability, wind, storage, terrain, quantity, distance
(or Вещество, Устойчивость, Ветер, Хранилище, Местность, Количество,
Расстояние) in any order, with "," or ";" between them, as Russian
spreadsheet programs write it; case and the spaces around the names do not
matter. Any other column is the user's own and is written out unchanged, in
its place. Then one scenario per line:
)",
    "(m/s)",
    {Row{0, {}}, Row{1, {}}, Row{2, {}}, Row{3, {}}, Row{4, {}},
     Row{5, "kg, 1 to 5 decimal digits (leading zeros allowed)"},
     Row{6, "m, 1 to 5 decimal digits (leading zeros allowed)"}},
    R"(Case and the spaces around a value (no-break ones too) do not matter. A
number's thousands may be split off by a space ("10 000"); a fraction, a
sign, an exponent or a unit is an error. Fields may be quoted as CSV allows;
LF or CR LF line ends; empty lines before the header are ignored. The text
is UTF-8, with or without a byte-order mark, or Windows-1251: all the text
outside ASCII in the first 64 KiB of input tells which.

Output (standard output, CSV): the input's columns, then depth, width, area,
time and duration with two decimals: depth and width in m, area in m2, time
in s, duration in h; last, the reason a row is bad (see below). The answers'
header is in the language of the input's. It is written as the input was:
the same separator, encoding, byte-order mark and line ends; with ";" the
figures have a decimal comma, else a point.

Options:
  --details                add the verdict, the arrival time and the
                           duration in hours and minutes, the speed of the
                           contaminated air, the sector angle, the way that
                           air goes in 4 h (the travel limit), a warning
                           where the depth passes it and the accepted depth
                           (the lesser of the depth and the limit) that the
                           verdict goes by, as the window's report gives
                           them
  --encoding=utf-8|cp1251  read and write this encoding, whatever the input
  --delimiter=,|;          use this separator, whatever the header
  --jobs N                 answer on N threads, 1 to 1024 (default: the
                           cores this process may use, on Windows at most
                           4); the output is the same whatever N
  --no-header              leave the header line out of the output
  --skip-bad-rows          leave bad rows and empty lines out of the output,
                           and the "error" column, as earlier versions did
  --situation FILE         evaluate the situation file FILE instead of
                           standard input: the window's objects table as
                           CSV (the separator and encoding as --delimiter
                           and --encoding say, "," and UTF-8 by default)
  --kml, --geojson, --gpx  with --situation, the situation for a GIS
                           instead of the table: KML for Google Earth and
                           online maps, GeoJSON (RFC 7946) or GPX waypoints
  -h, --help               show this text and exit
  --version                show the version and exit

A situation file (*.sdyav.json, saved by the window) is evaluated as the
window shows it: the forecast of its main window's inputs (each one it lacks
as the window opens), horizon and accident time, and its objects table with
every column the window has, coordinates too where the source has them. The
zone, the sector and the accepted depth's arc, the source and the objects
with their verdicts are exported only in real coordinates: a map with a
calibration, or the source's latitude and longitude typed. The exit status
is 2 when the file cannot be read or there is nothing to export.

Messages and this text are in Russian where LC_ALL, LC_MESSAGES or LANG
name Russian, in English otherwise.

Every row of the input has its row in the output, in order, so that the
answers stay beside their scenarios: an empty line stays empty, and a bad row
(an unknown choice, a wrong number of fields, a number that is not 1 to 5
digits, a quote left open, a line longer than 8 KiB) comes back with its own
fields, the answers' columns empty and the reason in the last column, "error"
("Ошибка" where the header is in Russian), which is empty on good rows. A
bad row is also reported on standard error as "sdyav-batch: line N: ..." and
makes the exit status 1.

An input too large for one run may be cut into pieces that each begin with
the header line, run apart (GNU parallel --pipe --header : spreads them over
cores and machines): one header line and the pieces' outputs with
--no-header, in order, are the output of one run. Line numbers in messages
then count within a piece.

Exit status: 0 all lines answered; 1 some lines were bad; 2 the header line
is missing or lacks a column, an argument was not understood, or input or
output failed.
)",
    "Report bugs to ",
};

// Characters, not bytes: the rows line up on a terminal.
std::size_t Chars(std::string_view utf8) {
  std::size_t n = 0;
  for (const char c : utf8) {
    n += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
  }
  return n;
}

// "  name  value" for each column, the values one under another.
std::string Rows(const Words& words, Language language) {
  std::size_t width = 0;
  for (const Row& row : words.rows) {
    width = std::max(width, Chars(ColumnName(language, row.column)));
  }
  std::string out;
  for (const Row& row : words.rows) {
    const std::string_view name = ColumnName(language, row.column);
    out += "  ";
    out += name;
    out.append(width + 2 - Chars(name), ' ');
    if (!row.number.empty()) {
      out += row.number;
    } else {
      const ChoiceList& list = ChoiceEntries(static_cast<Choice>(row.column));
      for (std::size_t i = 0; i < list.Entries.size(); ++i) {
        out += i == 0 ? "" : " | ";
        out += list.Entries[i];
      }
      if (static_cast<Choice>(row.column) == Choice::Wind) {
        out += "   ";
        out += words.windUnit;
      }
    }
    out += '\n';
  }
  return out;
}

}  // namespace

std::string Usage(Language language) {
  const Words& words = language == Language::Russian ? kRussian : kEnglish;
  std::string out(words.before);
  out += Rows(words, language);
  out += words.after;
  // Only where the build names a place that exists: none by default.
  constexpr std::string_view kReportTo = SDYAV_REPORT_BUGS_TO;
  if (!kReportTo.empty()) {
    out += '\n';
    out += words.reportBugs;
    out += kReportTo;
    out += ".\n";
  }
  return out;
}

std::string Version() { return "sdyav-batch " SDYAV_VERSION "\n"; }

}  // namespace sdyav::batch
