// Splits CSV text, fed in chunks of any size, into records. Fields are
// separated by ',' or ';'; quoted fields may hold separators, doubled quotes
// and line breaks; CR LF ends a line like LF.
// Memory is bounded: a record longer than kMaxRecordBytes is reported, not
// kept, and reading goes on at the next line. When the record passed the
// bound inside a quoted field, or the input ended there, the quote is taken
// for a stray one: reading goes on at the line after the quote's.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sdyav::batch {

struct CsvRecord {
  enum class Problem { None, TooLong, UnclosedQuote, TextAfterQuote };

  // Where the record starts, counting from 1; for UnclosedQuote, the line
  // of the quote.
  std::size_t line = 0;
  bool blank = false;  // nothing on the line but its end
  bool crlf = false;   // the record ended with CR LF
  Problem problem = Problem::None;
  std::vector<std::string_view> fields;  // valid until the callback returns
};

class CsvReader {
 public:
  // 8 KiB without the line end, as the documentation promises: room for a
  // note of 4,000 Cyrillic letters or a header of long Russian names.
  static constexpr std::size_t kMaxRecordBytes = 8192;
  using Callback = std::function<void(const CsvRecord&)>;

  // separator ',' or ';'; or 0: either, until the first one met outside
  // quotes decides. firstLine numbers the first line fed, for a reader that
  // starts inside a text at a record's start.
  explicit CsvReader(Callback onRecord, char separator = ',',
                     std::size_t firstLine = 1);

  // The separator in use, 0 while none has been met.
  char Separator() const { return separator_; }

  // Between records: what was fed is delivered, and a reader made afresh
  // (with this separator, at Line) would read what follows as this one does.
  bool AtRecordStart() const {
    return state_ == State::FieldStart && recordBytes_ == 0 && ends_.empty() &&
           !pendingCr_ && !skipping_;
  }
  // The line now being read.
  std::size_t Line() const { return line_; }

  void Feed(std::string_view chunk);
  // Ends the input: a last record without a line end is delivered.
  void Finish();
  // As if made afresh with this separator and first line, the callback
  // kept: its buffers are reused, not made again.
  void Reset(char separator, std::size_t firstLine);

 private:
  enum class State { FieldStart, Unquoted, Quoted, AfterQuote };

  // One byte through the state machine, with the CR that waits for an LF.
  void Take(char c);
  // Counts n more bytes of the record; false when that passed the bound and
  // the record was given up (see GiveUp), so the bytes are not to be used.
  bool Count(std::size_t n);
  void GiveUp();
  // Delivers the record that opened a quote as bad and reads again from the
  // line after the quote's; false when that line is not read yet.
  bool ResumeAfterQuote();
  // Forgets the record; the next one starts at line_.
  void Restart();
  void Step(char c);
  void PutRun(std::string_view run);
  // Delivers a whole line at the start of rest whose quoted fields, if any,
  // each end at their first quote; returns the bytes used, or 0 when rest
  // does not start with such a line.
  std::size_t TryPlainLine(std::string_view rest);
  // Every LF the reader takes, in a plain line or through Step, passes here.
  void CountLineEnd();
  // Hands the record over; the next one starts on the line now being read.
  void Deliver();
  void EndField();
  void EndRecord();

  bool IsSeparator(char c);

  Callback onRecord_;
  char separator_;
  const unsigned char* runEnds_;  // see RunEnds in the .cpp
  State state_ = State::FieldStart;
  std::size_t line_;
  std::size_t recordBytes_ = 0;  // bytes counted against the bound
  bool pendingCr_ = false;       // a CR that ends the line if LF follows
  bool skipping_ = false;        // up to the next LF, after a long record
  std::size_t quoteLine_ = 0;    // where the open quoted field began
  std::size_t quoteRaw_ = 0;     // and its offset in raw_
  std::string raw_;   // the record's bytes as read, unless a plain line
  std::string text_;  // the record's field bytes, back to back
  std::vector<std::size_t> ends_;
  CsvRecord record_;
};

}  // namespace sdyav::batch
