// Records out of CSV text: bounded lines, stray quotes, a start inside a
// text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch_test_support.h"
#include "csv_reader.h"

namespace sdyav::batch {
namespace {

// A reader can start inside a text, at a record's start, with its line
// number and separator already known: what a worker given part of the input
// needs.
TEST(CsvReader, StartsAtAGivenLineWithAGivenSeparator) {
  std::string seen;
  CsvReader reader(
      [&](const CsvRecord& r) {
        seen += std::to_string(r.line) + ":" +
                std::to_string(static_cast<int>(r.problem)) +
                (r.crlf ? " crlf" : "");
        for (const std::string_view field : r.fields) {
          seen += " [" + std::string(field) + "]";
        }
        seen += "\n";
      },
      ';', 41);
  reader.Feed("a,b;\"c;\"\"d\"\n\"x\ne;f\r\n");
  reader.Finish();
  EXPECT_EQ(seen,
            "41:0 [a,b] [c;\"d]\n"
            "42:2\n"
            "43:0 crlf [e] [f]\n");
}

TEST(Batch, LongLinesAndLongFieldsStayBounded) {
  const std::string huge(CsvReader::kMaxRecordBytes + 1, 'x');
  const Outcome o = RunBatch(
      std::string(kHeader) + huge + "\n" + "Хлор," + std::string(200, 'y') +
      ",1,Открытое,Открытая,1,1\n" + "Хлор,Инверсия,1,Открытое,Открытая,1,1\n");
  EXPECT_EQ(o.err,
            "sdyav-batch: line 2: line longer than 8192 bytes\n"
            "sdyav-batch: line 3: stability \"" +
                std::string(60, 'y') +
                "...\" is not one of: Инверсия, Изотермия, Конвекция\n");
  EXPECT_NE(o.out.find("Хлор,Инверсия,1,Открытое,Открытая,1,1,6758.10"),
            std::string::npos);
}

// A line, the header as much as a record, may hold 8 KiB (8192 bytes, the
// line end not counted) and is answered whole; one byte more and it is
// named and skipped, or, as the header, refused. So are the sheets people
// keep: a note of 7,980 bytes, a header of Russian names of 5.3 KB.
TEST(CsvReader, LinesAndHeadersUpTo8KiB) {
  constexpr std::size_t kBound = 8192;
  static_assert(CsvReader::kMaxRecordBytes == kBound);
  const std::string names =
      "substance,stability,wind,storage,terrain,quantity,distance";
  const std::string answerNames = ",depth,width,area,time,duration,error";
  const std::string answer = ",6758.10,202.74,685078.25,0.50,1.20,";
  // A column of the user's own, to make a line of the given length: Russian
  // letters (two bytes each), and an ASCII one where the count is odd.
  const auto own = [](std::size_t bytes) {
    std::string text = bytes % 2 == 1 ? "z" : "";
    for (std::size_t i = text.size(); i < bytes; i += 2) {
      text += "ж";
    }
    return text;
  };
  struct Case {
    const char* name;
    std::string header;  // without the line end
    std::string row;
    bool answered;  // else the row is named as too long
  };
  const std::string good = kGood;
  const auto headerOf = [&](std::size_t bytes) {
    return names + "," + own(bytes - names.size() - 1);
  };
  const auto rowOf = [&](std::size_t bytes) {
    return good + "," + own(bytes - good.size() - 1);
  };
  // Quotes, and a line break inside them, count as the record's bytes.
  const auto quotedRowOf = [&](std::size_t bytes, bool lineBreak) {
    return good + ",\"a," + (lineBreak ? "\n" : "") +
           own(bytes - good.size() - (lineBreak ? 6 : 5)) + "\"";
  };
  const std::string note = names + ",note";
  const std::string russian =
      "Вещество,Устойчивость,Ветер,Хранилище,Местность,Количество,"
      "Расстояние";
  const Case cases[] = {
      {"RowAtTheBound", note, rowOf(kBound), true},
      {"RowPastTheBound", note, rowOf(kBound + 1), false},
      {"QuotedRowAtTheBound", note, quotedRowOf(kBound, false), true},
      {"QuotedRowPastTheBound", note, quotedRowOf(kBound + 1, false), false},
      {"TwoLinesAtTheBound", note, quotedRowOf(kBound, true), true},
      {"NoteOf7980Bytes", note, good + "," + own(7980), true},
      {"HeaderAtTheBound", headerOf(kBound), rowOf(100), true},
      {"RussianHeaderOf5300Bytes",
       russian + "," + own(5300 - russian.size() - 1), rowOf(100), true},
  };
  std::vector<RunCase> runs;
  for (const Case& c : cases) {
    for (const bool crlf : {false, true}) {
      const std::string end = crlf ? "\r\n" : "\n";
      std::string outHeader = c.header + answerNames;
      if (c.header.starts_with(russian)) {
        outHeader = c.header +
                    ",Глубина (м),Ширина (м),Площадь (м2),Время (с),"
                    "Продолжительность (ч),Ошибка";
      }
      // The row too long comes back as one that could not be read.
      std::string tooLong = BadRow(",,,,,,,", "line longer than 8192 bytes");
      tooLong.replace(tooLong.size() - 1, 1, end);
      RunCase run{
          c.name, c.header + end + c.row + end,
          outHeader + end + (c.answered ? c.row + answer + end : tooLong),
          c.answered ? ""
                     : "sdyav-batch: line 2: line longer than 8192 "
                       "bytes\n",
          c.answered ? kExitOk : kExitBadLines};
      runs.push_back(run);
      run.options.jobs = 3;
      run.options.pieceBytes = 100;
      runs.push_back(run);
    }
  }
  ExpectRuns(runs);
  // The header one byte past: refused, nothing answered.
  for (const unsigned jobs : {1U, 3U}) {
    BatchOptions options;
    options.jobs = jobs;
    const Outcome o =
        RunBatch(headerOf(kBound + 1) + "\n" + good + "\n", 1U << 20U, options);
    EXPECT_EQ(o.out, "") << jobs;
    EXPECT_EQ(o.err, "sdyav-batch: line 1: line longer than 8192 bytes: " +
                         kMustName + "\n")
        << jobs;
    EXPECT_EQ(o.status, kExitFailure) << jobs;
  }
}

// A stray quote costs its own line only, wherever it is and however much
// follows it.
TEST(Batch, StrayQuotesAndLongLinesLoseOneLineEach) {
  const std::string good = std::string(kGood) + "\n";
  const std::string longLine(CsvReader::kMaxRecordBytes + 900, 'x');
  // The row of a record the reader could not read: no fields, the reason.
  const std::string unclosed =
      BadRow(",,,,,,", "a quote opened here is not closed");
  const std::string tooLong = BadRow(",,,,,,", "line longer than 8192 bytes");
  ExpectRuns({
      {"QuoteAtLineStartOfALongFile",
       kHeader + good + "\"" + good + Repeat(good, 1005),
       std::string(kOutHeader) + kGoodAnswer + unclosed +
           Repeat(kGoodAnswer, 1005),
       "sdyav-batch: line 3: a quote opened here is not closed\n",
       kExitBadLines},
      {"QuoteInALaterField",
       std::string(kHeader) + "Хлор,\"Инверсия,1,Открытое,Открытая,1,1\n" +
           Repeat(good, 200),
       kOutHeader + unclosed + Repeat(kGoodAnswer, 200),
       "sdyav-batch: line 2: a quote opened here is not closed\n",
       kExitBadLines},
      {"QuoteNearTheEnd", kHeader + good + "\"" + good + good,
       std::string(kOutHeader) + kGoodAnswer + unclosed + kGoodAnswer,
       "sdyav-batch: line 3: a quote opened here is not closed\n",
       kExitBadLines},
      {"QuoteOnTheLastLine", kHeader + good + "\"" + kGood,
       std::string(kOutHeader) + kGoodAnswer + unclosed,
       "sdyav-batch: line 3: a quote opened here is not closed\n",
       kExitBadLines},
      {"CrLfLines",
       "substance,stability,wind,storage,terrain,quantity,distance\r\n\"" +
           std::string(kGood) + "\r\n" +
           Repeat(std::string(kGood) + "\r\n", 200),
       CrLf(kOutHeader + unclosed + Repeat(kGoodAnswer, 200)),
       "sdyav-batch: line 2: a quote opened here is not closed\n",
       kExitBadLines},
      {"TwoQuotes",
       kHeader + ("\"" + good) + Repeat(good, 150) + ("\"" + good) +
           Repeat(good, 150),
       kOutHeader + unclosed + Repeat(kGoodAnswer, 150) + unclosed +
           Repeat(kGoodAnswer, 150),
       "sdyav-batch: line 2: a quote opened here is not closed\n"
       "sdyav-batch: line 153: a quote opened here is not closed\n",
       kExitBadLines},
      // The record began on line 2 with a field closed on line 3; the quote
      // that stays open is line 3's, and reading goes on at line 4.
      {"QuoteOpenedOnTheRecordsSecondLine",
       kHeader + std::string("\"a\nb\",x,\"c\n") + Repeat(good, 200),
       kOutHeader + unclosed + Repeat(kGoodAnswer, 200),
       "sdyav-batch: line 3: a quote opened here is not closed\n",
       kExitBadLines},
      {"QuotedFieldLongerThanALine", kHeader + ("\"" + longLine + "\n") + good,
       kOutHeader + tooLong + kGoodAnswer,
       "sdyav-batch: line 2: line longer than 8192 bytes\n", kExitBadLines},
      // Past the bound, quotes mean nothing until the line ends.
      {"QuotePastTheBound", kHeader + (longLine + ",\"abc\n") + good + good,
       kOutHeader + tooLong + Repeat(kGoodAnswer, 2),
       "sdyav-batch: line 2: line longer than 8192 bytes\n", kExitBadLines},
  });
}

}  // namespace
}  // namespace sdyav::batch
