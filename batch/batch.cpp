#include "batch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "columns.h"
#include "csv_reader.h"
#include "messages.h"
#include "pieces.h"
#include "scenario_answers.h"
#include "sdyav/cp1251.h"

namespace sdyav::batch {
namespace {

constexpr std::size_t kFlushBytes = 1U << 16U;
constexpr std::size_t kReadBytes = 1U << 16U;
// The buffer is flushed as soon as it holds kFlushBytes, so one more line of
// any length always fits.
constexpr std::size_t kBufferBytes =
    kFlushBytes + ScenarioAnswers::kMaxLineBytes;

}  // namespace

// What a run does with its input, the same whichever run it is.
class BatchRun::Impl {
 public:
  Impl() = default;
  virtual ~Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  virtual void Feed(std::string_view chunk) = 0;
  virtual std::span<char> ReadSpace() = 0;
  virtual void Read(std::size_t n) = 0;
  virtual bool Done() const = 0;
  virtual int Finish() = 0;
  virtual void StopAtLastRecord() = 0;
};

namespace {

// Everything on the caller's thread, in input order: the byte-order mark,
// the header (separator, line ends), then for each record the encoding
// decision, which only the records before it can change, and its answer,
// which depends on nothing else.
class SerialRun final : public BatchRun::Impl {
 public:
  SerialRun(BatchRun::Sink out, BatchRun::Sink err, const BatchOptions& options)
      : out_(std::move(out)),
        err_(std::move(err)),
        options_(options),
        // In Windows-1251 the mark's bytes are letters.
        bomChecked_(options.encoding == Encoding::Cp1251),
        reader_([this](const CsvRecord& r) { OnRecord(r); }, options.separator),
        encoding_(options.encoding),
        buffer_(new char[kBufferBytes]) {
    dialect_.details = options.details;
    dialect_.messages = options.language;
  }

  void Feed(std::string_view chunk) override {
    if (stopped_) {
      return;
    }
    if (started_) {
      reader_.Feed(chunk);
      return;
    }
    if (!bomChecked_) {
      // The mark may come a byte at a time.
      const std::size_t take =
          std::min(chunk.size(), kBom.size() - start_.size());
      start_.append(chunk.substr(0, take));
      chunk.remove_prefix(take);
      if (start_.size() < kBom.size() && kBom.starts_with(start_)) {
        return;
      }
      bomChecked_ = true;
      if (start_ == kBom) {
        dialect_.bom = true;
        encoding_.Decide(Encoding::Utf8);
        start_.clear();
      }
    }
    if (!encoding_.Decided()) {
      // The encoding is weighed on the whole block, whatever the pieces it
      // comes in.
      const std::size_t take =
          std::min(chunk.size(), kEncodingBlockBytes - start_.size());
      start_.append(chunk.substr(0, take));
      chunk.remove_prefix(take);
      if (start_.size() < kEncodingBlockBytes) {
        return;
      }
    }
    Start(false);
    reader_.Feed(chunk);
  }

  std::span<char> ReadSpace() override {
    if (stopped_) {
      return {};
    }
    if (!readBuffer_) {
      readBuffer_ = std::make_unique<char[]>(kReadBytes);
    }
    return {readBuffer_.get(), kReadBytes};
  }

  void Read(std::size_t n) override {
    Feed(std::string_view(readBuffer_.get(), n));
  }

  bool Done() const override { return stopped_; }

  int Finish() override {
    if (!stopped_) {
      if (!started_) {
        Start(true);
      }
      reader_.Finish();
    }
    if (!headerSeen_ && !stopped_) {
      err_(Message(Text(options_.language, Say::HeaderMissing,
                        {Text(options_.language, Say::MustName)})));
      stopped_ = true;
    }
    Flush();
    if (stopped_) {
      return kExitFailure;
    }
    return anyBad_ ? kExitBadLines : kExitOk;
  }

  void StopAtLastRecord() override {
    if (!started_ && !stopped_) {
      Start(false);
    }
    // The reader holds only the unfinished record: every whole one has
    // been answered into the buffer, its message written.
    Flush();
    stopped_ = true;
  }

  // What follows can be read by fresh readers in the dialect, cut anywhere
  // between records: the header and the encoding are settled, and the
  // reader is between records.
  bool Settled() const {
    return headerSeen_ && !stopped_ && encoding_.Decided() &&
           reader_.AtRecordStart();
  }
  const Dialect& Settings() const { return dialect_; }
  char Separator() const { return reader_.Separator(); }
  std::size_t Line() const { return reader_.Line(); }
  bool AnyBad() const { return anyBad_; }
  bool EncodingDecided() const { return encoding_.Decided().has_value(); }

  // Hands on the answers buffered so far.
  void Flush() {
    if (used_ > 0) {
      out_(std::string_view(buffer_.get(), used_));
      used_ = 0;
    }
  }

 private:
  // The block held back is weighed, when the encoding is still open, and
  // read.
  void Start(bool inputEnded) {
    started_ = true;
    if (!encoding_.Decided()) {
      const EncodingDecision::Evidence evidence =
          EncodingDecision::Weigh(start_, inputEnded);
      if (encoding_.DecideBy(evidence)) {
        Note(Say::EncodingByStart, std::to_string(start_.size()), evidence);
      }
    }
    reader_.Feed(start_);
    start_.clear();
    start_.shrink_to_fit();
  }

  // Says how the encoding was decided where the input held both kinds.
  void Note(Say how, const std::string& where,
            const EncodingDecision::Evidence& evidence) {
    if (!evidence.Mixed()) {
      return;
    }
    err_(Message(
        Text(options_.language, how,
             {*encoding_.Decided() == Encoding::Utf8 ? "UTF-8" : "Windows-1251",
              where, std::to_string(evidence.utf8Chars),
              std::to_string(evidence.otherBytes)})));
  }

  void OnRecord(const CsvRecord& record) {
    if (stopped_) {
      return;
    }
    if (record.blank) {
      return;
    }
    if (!encoding_.Decided()) {
      EncodingDecision::Evidence evidence;
      for (const std::string_view field : record.fields) {
        const EncodingDecision::Evidence e = EncodingDecision::Weigh(field);
        evidence.utf8Chars += e.utf8Chars;
        evidence.otherBytes += e.otherBytes;
      }
      if (encoding_.DecideBy(evidence)) {
        Note(Say::EncodingByLine, std::to_string(record.line), evidence);
      }
      dialect_.encoding = encoding_.Decided().value_or(Encoding::Utf8);
    }
    if (!headerSeen_) {
      OnHeader(record);
      return;
    }
    const std::optional<std::size_t> length =
        answers_.Answer(record, dialect_, Room(), problem_);
    if (!length) {
      anyBad_ = true;
      err_(LineMessage(options_.language, record.line, problem_));
      return;
    }
    used_ += *length;
    if (used_ >= kFlushBytes) {
      Flush();
    }
  }

  void OnHeader(const CsvRecord& record) {
    // No separator met means one field: nothing to join.
    const char separator = reader_.Separator() != 0 ? reader_.Separator() : ',';
    const Encoding encoding = encoding_.Decided().value_or(Encoding::Utf8);
    std::optional<Columns> columns;
    if (record.problem != CsvRecord::Problem::None) {
      problem_ = Text(options_.language, Say::HeaderProblem,
                      {ProblemText(options_.language, record.problem),
                       Text(options_.language, Say::MustName)});
    } else {
      columns =
          ReadHeader(record.fields, encoding, options_.language, problem_);
    }
    if (!columns) {
      err_(LineMessage(options_.language, record.line, problem_));
      stopped_ = true;
      return;
    }
    headerSeen_ = true;
    dialect_.separator = separator;
    dialect_.crlf = record.crlf;
    dialect_.encoding = encoding;
    dialect_.columns = *columns;
    if (!options_.header) {
      return;  // and the mark that leads it
    }
    char* const begin = Room().data();
    char* p = begin;
    if (dialect_.bom) {
      std::memcpy(p, kBom.data(), kBom.size());
      p += kBom.size();
    }
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
      if (i != 0) {
        *p++ = separator;
      }
      p += WriteField(p, record.fields[i], separator);
    }
    std::string names;
    for (const std::string_view name :
         AnswerNames(columns->language, options_.details)) {
      names += separator;
      names += name;
    }
    if (encoding == Encoding::Cp1251) {
      names = EncodeCp1251(names).value();
    }
    names += dialect_.LineEnd();
    if (static_cast<std::size_t>(p - begin) + names.size() >
        ScenarioAnswers::kMaxLineBytes) {
      throw std::logic_error("header longer than a line");
    }
    std::memcpy(p, names.data(), names.size());
    p += names.size();
    used_ += static_cast<std::size_t>(p - begin);
  }

  // The free space after what the buffer holds: never less than one line.
  std::span<char, ScenarioAnswers::kMaxLineBytes> Room() {
    if (kBufferBytes - used_ < ScenarioAnswers::kMaxLineBytes) {
      throw std::logic_error("output buffer not flushed");
    }
    return std::span<char, ScenarioAnswers::kMaxLineBytes>(
        buffer_.get() + used_, ScenarioAnswers::kMaxLineBytes);
  }

  // A byte-order mark, as spreadsheet programs write it, is not part of the
  // first column's name.
  static constexpr std::string_view kBom = "\xEF\xBB\xBF";

  BatchRun::Sink out_;
  BatchRun::Sink err_;
  BatchOptions options_;
  // The input's first bytes, until the mark is known and, where the encoding
  // is open, until they fill the block it is decided on.
  std::string start_;
  bool bomChecked_;
  bool started_ = false;  // start_ has gone to the reader
  CsvReader reader_;
  EncodingDecision encoding_;
  Dialect dialect_;
  ScenarioAnswers answers_;
  std::string problem_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool headerSeen_ = false;
  // The header was missing or refused, or reading was stopped: nothing more
  // is taken.
  bool stopped_ = false;
  bool anyBad_ = false;
  std::unique_ptr<char[]> readBuffer_;
};

// Where text has its first byte past ASCII; npos when it has none.
std::size_t PastAscii(std::string_view text) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + i, 8);
    if ((word & kHighBits) != 0) {
      break;
    }
  }
  for (; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0x80U) != 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

// The start on the caller's thread, a line at a time, until the dialect is
// settled and the reader between records; from there on, in pieces on the
// threads, with the bytes of the serial run.
class ThreadedRun final : public BatchRun::Impl {
 public:
  ThreadedRun(BatchRun::Sink out, BatchRun::Sink err,
              const BatchOptions& options)
      : out_(out), err_(err), options_(options), start_(out, err, options) {}

  void Feed(std::string_view chunk) override {
    if (pieces_) {
      pieces_->Feed(chunk);
      return;
    }
    if (alone_) {
      start_.Feed(chunk);
      return;
    }
    while (!chunk.empty() && !start_.Done()) {
      // Until the encoding is decided only a line with a byte past ASCII
      // can settle the run: the lines before it go together (20 million
      // blank lines one call each took longer than answering them).
      const std::size_t from = start_.EncodingDecided() ? 0 : PastAscii(chunk);
      const std::size_t lf =
          from == std::string_view::npos ? from : chunk.find('\n', from);
      const std::size_t take =
          lf == std::string_view::npos ? chunk.size() : lf + 1;
      start_.Feed(chunk.substr(0, take));
      chunk.remove_prefix(take);
      if (lf != std::string_view::npos && start_.Settled()) {
        StartPieces();
        Feed(chunk);
        return;
      }
    }
  }

  std::span<char> ReadSpace() override {
    if (pieces_) {
      return pieces_->ReadSpace();
    }
    if (alone_) {
      return start_.ReadSpace();
    }
    if (start_.Done()) {
      return {};
    }
    if (!readBuffer_) {
      readBuffer_ = std::make_unique<char[]>(kReadBytes);
    }
    return {readBuffer_.get(), kReadBytes};
  }

  void Read(std::size_t n) override {
    if (pieces_) {
      pieces_->Read(n);
    } else if (alone_) {
      start_.Read(n);
    } else {
      Feed(std::string_view(readBuffer_.get(), n));
    }
  }

  bool Done() const override {
    return start_.Done() || (pieces_ && pieces_->Stopped());
  }

  int Finish() override {
    if (!pieces_) {
      return start_.Finish();
    }
    const bool anyBad = pieces_->Finish() || start_.AnyBad();
    return anyBad ? kExitBadLines : kExitOk;
  }

  void StopAtLastRecord() override {
    if (pieces_) {
      pieces_->StopAtLastRecord();
    } else {
      start_.StopAtLastRecord();
    }
  }

 private:
  // A thread the system refuses is said once; the run goes on with the
  // workers that started, or on this thread alone, with the same bytes.
  void StartPieces() {
    start_.Flush();
    try {
      pieces_ = std::make_unique<PieceRun>(
          options_.jobs,
          PieceRun::Limits{options_.pieceBytes, options_.pieceLines},
          start_.Settings(), start_.Separator(), start_.Line(), out_, err_,
          options_.beforeThreadStart);
    } catch (const std::system_error& e) {
      err_(Message(
          Text(options_.language, Say::ThreadsNone, {e.code().message()})));
      alone_ = true;
      return;
    }
    if (pieces_->Workers() < options_.jobs) {
      err_(Message(
          Text(options_.language, Say::ThreadsFewer,
               {std::to_string(pieces_->Workers()),
                std::to_string(options_.jobs), pieces_->StartProblem()})));
    }
  }

  BatchRun::Sink out_;
  BatchRun::Sink err_;
  BatchOptions options_;
  SerialRun start_;
  bool alone_ = false;                  // no thread could start
  std::unique_ptr<char[]> readBuffer_;  // until the pieces take over
  std::unique_ptr<PieceRun> pieces_;    // last: its threads end first
};

std::unique_ptr<BatchRun::Impl> MakeRun(BatchRun::Sink out, BatchRun::Sink err,
                                        const BatchOptions& options) {
  if (options.jobs <= 1) {
    return std::make_unique<SerialRun>(std::move(out), std::move(err), options);
  }
  return std::make_unique<ThreadedRun>(std::move(out), std::move(err), options);
}

}  // namespace

BatchRun::BatchRun(Sink out, Sink err, BatchOptions options)
    : impl_(MakeRun(std::move(out), std::move(err), options)) {}
BatchRun::~BatchRun() = default;

void BatchRun::Feed(std::string_view chunk) { impl_->Feed(chunk); }

std::span<char> BatchRun::ReadSpace() { return impl_->ReadSpace(); }

void BatchRun::Read(std::size_t n) { impl_->Read(n); }

bool BatchRun::Done() const { return impl_->Done(); }

int BatchRun::Finish() { return impl_->Finish(); }

void BatchRun::StopAtLastRecord() { impl_->StopAtLastRecord(); }

std::string Usage(Language language) {
  if (language == Language::Russian) {
    return R"(Использование: sdyav-batch [ПАРАМЕТР]... < сценарии.csv > результаты.csv

Прогноз химической обстановки сразу для многих сценариев, с теми же цифрами,
что показывает окно sdyav.

Вход (стандартный ввод, CSV): первая строка называет столбцы
  Вещество, Устойчивость, Ветер, Хранилище, Местность, Расстояние, Количество
(или substance, stability, wind, storage, terrain, distance, quantity) в
любом порядке, через "," или через ";", как пишут русские табличные
программы; регистр букв и пробелы вокруг названий не важны. Другие столбцы —
столбцы пользователя: они выводятся без изменений на своих местах. Далее по
сценарию в строке:
  Вещество      Аммиак | Хлор | Фосген | Сернистый ангидрид
  Устойчивость  Инверсия | Изотермия | Конвекция
  Ветер         1 | 2 | 3 | 4 | 5 | 6   (м/с)
  Хранилище     Открытое | Обвалованное
  Местность     Открытая | Закрытая
  Расстояние    м, от 1 до 5 десятичных цифр
  Количество    кг, от 1 до 5 десятичных цифр
Регистр букв и пробелы вокруг значений не важны (в том числе неразрывные).
В числах тысячи можно отделить пробелом ("10 000"); дробь, знак, порядок или
единица измерения — ошибка. Поля могут быть в кавычках, как допускает CSV;
концы строк LF или CR LF; пустые строки пропускаются. Текст в UTF-8, с
меткой порядка байтов или без неё, или в Windows-1251: кодировку решает весь
текст вне ASCII в первых 64 КиБ входа.

Выход (стандартный вывод, CSV): столбцы входа, за ними глубина, ширина,
площадь, время и продолжительность с двумя знаками после запятой: глубина и
ширина в м, площадь в м2, время в с, продолжительность в ч. Заголовок ответов
на языке заголовка входа. Вывод пишется так же, как вход: тот же
разделитель, кодировка, метка и концы строк; при ";" числа с десятичной
запятой, иначе с точкой.

Параметры:
  --details                добавить вывод, время подхода и продолжительность
                           действия в часах и минутах, скорость переноса
                           заражённого воздуха, угол сектора, путь Гп,
                           который этот воздух пройдёт за 4 ч, и
                           предупреждение, когда глубина больше Гп, как в
                           отчёте окна
  --encoding=utf-8|cp1251  читать и писать в этой кодировке, какой бы ни был
                           вход
  --delimiter=,|;          этот разделитель, какой бы ни был заголовок
  --jobs N                 отвечать в N потоков, от 1 до 1024 (по
                           умолчанию: сколько ядер доступно процессу, в
                           Windows не больше 4); вывод от N не зависит
  --no-header              не выводить строку заголовка
  -h, --help               показать эту справку и выйти
  --version                показать версию и выйти

Сообщения и справка на русском языке, когда LC_ALL, LC_MESSAGES или LANG
называют русский язык, иначе на английском.

Плохая строка (неизвестный выбор, не то число полей, число не из 1–5 цифр,
незакрытая кавычка) называется в стандартном потоке ошибок как
"sdyav-batch: строка N: ..." и пропускается; все остальные строки получают
ответ, по порядку.

Слишком большой вход можно разрезать на части, каждая со строкой заголовка,
и обработать отдельно (GNU parallel --pipe --header : раздаёт их ядрам и
машинам): одна строка заголовка и выводы частей с --no-header, по порядку,
дают вывод одного запуска. Номера строк в сообщениях тогда считаются внутри
части.

Код возврата: 0 — все строки получили ответ; 1 — были плохие строки; 2 —
строки заголовка нет или в ней нет нужных столбцов, аргумент не понят либо
ошибка ввода или вывода.

Об ошибках сообщайте по адресу: )" SDYAV_BUG_REPORTS R"(.
)";
  }
  return R"(Usage: sdyav-batch [OPTION]... < scenarios.csv > results.csv

Forecasts the chemical situation for many scenarios at once, with exactly the
figures the sdyav window shows.

Input (standard input, CSV): the first line names the columns
  substance, stability, wind, storage, terrain, quantity, distance
(or Вещество, Устойчивость, Ветер, Хранилище, Местность, Количество,
Расстояние) in any order, with "," or ";" between them, as Russian
spreadsheet programs write it; case and the spaces around the names do not
matter. Any other column is the user's own and is written out unchanged, in
its place. Then one scenario per line:
  substance  Аммиак | Хлор | Фосген | Сернистый ангидрид
  stability  Инверсия | Изотермия | Конвекция
  wind       1 | 2 | 3 | 4 | 5 | 6   (m/s)
  storage    Открытое | Обвалованное
  terrain    Открытая | Закрытая
  quantity   kg, 1 to 5 decimal digits (leading zeros allowed)
  distance   m, 1 to 5 decimal digits (leading zeros allowed)
Case and the spaces around a value (no-break ones too) do not matter. A
number's thousands may be split off by a space ("10 000"); a fraction, a
sign, an exponent or a unit is an error. Fields may be quoted as CSV allows;
LF or CR LF line ends; empty lines are ignored. The text is UTF-8, with or
without a byte-order mark, or Windows-1251: all the text outside ASCII in
the first 64 KiB of input tells which.

Output (standard output, CSV): the input's columns, then depth, width, area,
time and duration with two decimals: depth and width in m, area in m2, time
in s, duration in h. The answers' header is in the language of the input's.
It is written as the input was: the same separator, encoding, byte-order
mark and line ends; with ";" the figures have a decimal comma, else a point.

Options:
  --details                add the verdict, the arrival time and the
                           duration in hours and minutes, the speed of the
                           contaminated air, the sector angle, the way that
                           air goes in 4 h (the travel limit) and a warning
                           where the depth passes it, as the window's report
                           gives them
  --encoding=utf-8|cp1251  read and write this encoding, whatever the input
  --delimiter=,|;          use this separator, whatever the header
  --jobs N                 answer on N threads, 1 to 1024 (default: the
                           cores this process may use, on Windows at most
                           4); the output is the same whatever N
  --no-header              leave the header line out of the output
  -h, --help               show this text and exit
  --version                show the version and exit

Messages and this text are in Russian where LC_ALL, LC_MESSAGES or LANG
name Russian, in English otherwise.

A bad line (unknown choice, wrong number of fields, a number that is not 1 to
5 digits, a quote left open) is reported on standard error as
"sdyav-batch: line N: ..." and skipped; every other line is still answered,
in order.

An input too large for one run may be cut into pieces that each begin with
the header line, run apart (GNU parallel --pipe --header : spreads them over
cores and machines): one header line and the pieces' outputs with
--no-header, in order, are the output of one run. Line numbers in messages
then count within a piece.

Exit status: 0 all lines answered; 1 some lines were bad; 2 the header line
is missing or lacks a column, an argument was not understood, or input or
output failed.

Report bugs to )" SDYAV_BUG_REPORTS R"(.
)";
}

std::string Version() { return "sdyav-batch " SDYAV_VERSION "\n"; }

}  // namespace sdyav::batch
