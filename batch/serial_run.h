// Everything on the caller's thread, in input order: the byte-order mark,
// the header (separator, line ends), then for each record the encoding
// decision, which only the records before it can change, and its answer,
// which depends on nothing else. The reference every other run must match
// byte for byte, and the start of the threaded one. Private to sdyav-batch.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "batch.h"
#include "csv_reader.h"
#include "dialect.h"
#include "messages.h"
#include "run.h"
#include "scenario_answers.h"

namespace sdyav::batch {

class SerialRun final : public BatchRun::Impl {
 public:
  SerialRun(BatchRun::Sink out, BatchRun::Sink err,
            const BatchOptions& options);

  void Feed(std::string_view chunk) override;
  std::span<char> ReadSpace() override;
  void Read(std::size_t n) override;
  bool Done() const override { return stopped_; }
  int Finish() override;
  void StopAtLastRecord() override;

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
  void Flush();

 private:
  // The block held back is weighed, when the encoding is still open, and
  // read.
  void Start(bool inputEnded);
  // Says how the encoding was decided where the input held both kinds.
  void Note(Say how, const std::string& where,
            const EncodingDecision::Evidence& evidence);
  void OnRecord(const CsvRecord& record);
  void OnHeader(const CsvRecord& record);
  // Counts what was written into Room, and hands it on once it is a block.
  void Added(std::size_t bytes);
  // The free space after what the buffer holds: never less than one line.
  std::span<char, ScenarioAnswers::kMaxLineBytes> Room();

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

}  // namespace sdyav::batch
