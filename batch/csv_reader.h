// Splits CSV text, fed in chunks of any size, into records. Quoted fields may
// hold commas, doubled quotes and line breaks; CR LF ends a line like LF.
// Memory is bounded: a record longer than kMaxRecordBytes is reported, not
// kept.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sdyav::batch {

struct CsvRecord {
  enum class Problem { None, TooLong, UnterminatedQuote, TextAfterQuote };

  std::size_t line = 0;  // where the record starts, counting from 1
  bool blank = false;    // nothing on the line but its end
  Problem problem = Problem::None;
  std::vector<std::string_view> fields;  // valid until the callback returns
};

class CsvReader {
 public:
  static constexpr std::size_t kMaxRecordBytes = 4096;
  using Callback = std::function<void(const CsvRecord&)>;

  explicit CsvReader(Callback onRecord);

  void Feed(std::string_view chunk);
  // Ends the input: a last record without a line end is delivered.
  void Finish();

 private:
  enum class State { FieldStart, Unquoted, Quoted, AfterQuote };

  void Step(char c);
  void Put(char c);
  void PutRun(std::string_view run);
  // Delivers a whole quote-free line at the start of rest; returns the bytes
  // used, or 0 when rest does not start with such a line.
  std::size_t TryPlainLine(std::string_view rest);
  // Every LF the reader takes, in a plain line or through Step, passes here.
  void CountLineEnd();
  // Hands the record over; the next one starts on the line now being read.
  void Deliver();
  void EndField();
  void EndRecord();

  Callback onRecord_;
  State state_ = State::FieldStart;
  std::size_t line_ = 1;
  std::size_t recordBytes_ = 0;  // raw bytes seen in this record
  bool pendingCr_ = false;       // a CR that ends the line if LF follows
  std::string text_;             // the record's field bytes, back to back
  std::vector<std::size_t> ends_;
  CsvRecord record_;
};

}  // namespace sdyav::batch
