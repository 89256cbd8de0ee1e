// Records out of CSV text: bounded lines, stray quotes, a start inside a
// text.
#include <gtest/gtest.h>

#include <string>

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
            "sdyav-batch: line 2: line longer than 4096 bytes\n"
            "sdyav-batch: line 3: stability \"" +
                std::string(60, 'y') +
                "...\" is not one of: Инверсия, Изотермия, Конвекция\n");
  EXPECT_NE(o.out.find("Хлор,Инверсия,1,Открытое,Открытая,1,1,6758.10"),
            std::string::npos);
}

// A stray quote costs its own line only, wherever it is and however much
// follows it.
TEST(Batch, StrayQuotesAndLongLinesLoseOneLineEach) {
  const std::string good = std::string(kGood) + "\n";
  const std::string longLine(5000, 'x');
  ExpectRuns({
      {"QuoteAtLineStartOfALongFile",
       kHeader + good + "\"" + good + Repeat(good, 1005),
       kOutHeader + Repeat(kGoodAnswer, 1006),
       "sdyav-batch: line 3: a quote opened here is not closed\n",
       kExitBadLines},
      {"QuoteInALaterField",
       std::string(kHeader) + "Хлор,\"Инверсия,1,Открытое,Открытая,1,1\n" +
           Repeat(good, 200),
       kOutHeader + Repeat(kGoodAnswer, 200),
       "sdyav-batch: line 2: a quote opened here is not closed\n",
       kExitBadLines},
      {"QuoteNearTheEnd", kHeader + good + "\"" + good + good,
       kOutHeader + Repeat(kGoodAnswer, 2),
       "sdyav-batch: line 3: a quote opened here is not closed\n",
       kExitBadLines},
      {"QuoteOnTheLastLine", kHeader + good + "\"" + kGood,
       kOutHeader + Repeat(kGoodAnswer, 1),
       "sdyav-batch: line 3: a quote opened here is not closed\n",
       kExitBadLines},
      {"CrLfLines",
       "substance,stability,wind,storage,terrain,quantity,distance\r\n\"" +
           std::string(kGood) + "\r\n" +
           Repeat(std::string(kGood) + "\r\n", 200),
       CrLf(kOutHeader + Repeat(kGoodAnswer, 200)),
       "sdyav-batch: line 2: a quote opened here is not closed\n",
       kExitBadLines},
      {"TwoQuotes",
       kHeader + ("\"" + good) + Repeat(good, 150) + ("\"" + good) +
           Repeat(good, 150),
       kOutHeader + Repeat(kGoodAnswer, 300),
       "sdyav-batch: line 2: a quote opened here is not closed\n"
       "sdyav-batch: line 153: a quote opened here is not closed\n",
       kExitBadLines},
      // The record began on line 2 with a field closed on line 3; the quote
      // that stays open is line 3's, and reading goes on at line 4.
      {"QuoteOpenedOnTheRecordsSecondLine",
       kHeader + std::string("\"a\nb\",x,\"c\n") + Repeat(good, 200),
       kOutHeader + Repeat(kGoodAnswer, 200),
       "sdyav-batch: line 3: a quote opened here is not closed\n",
       kExitBadLines},
      {"QuotedFieldLongerThanALine", kHeader + ("\"" + longLine + "\n") + good,
       kOutHeader + Repeat(kGoodAnswer, 1),
       "sdyav-batch: line 2: line longer than 4096 bytes\n", kExitBadLines},
      // Past the bound, quotes mean nothing until the line ends.
      {"QuotePastTheBound", kHeader + (longLine + ",\"abc\n") + good + good,
       kOutHeader + Repeat(kGoodAnswer, 2),
       "sdyav-batch: line 2: line longer than 4096 bytes\n", kExitBadLines},
  });
}

}  // namespace
}  // namespace sdyav::batch
