// The scenarios after the header on several threads: the input cut into
// pieces between records (Chunker), each piece answered by a worker with
// its own engine, the pieces' answers and messages written in input order
// by one writer thread. The bytes are those of the single-threaded run.
// Private to sdyav-batch.
//
// Memory: at most InFlight(workers) pieces exist, each made once and
// reused. A piece holds at most about maxBytes of input (more only for a
// record that does not fit, which its line's cut bounds), its answers at
// most that plus ScenarioAnswers::kMaxLineBytes - CsvReader::kMaxRecordBytes
// for each of its at most maxLines lines that are not blank (plus the lines
// of the record that passed them; a blank line is answered by nothing), and its
// messages about 150 bytes a line plus 4 bytes for each input byte they quote.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chunker.h"
#include "csv_reader.h"
#include "dialect.h"
#include "pipeline.h"
#include "scenario_answers.h"

namespace sdyav::batch {

class PieceRun {
 public:
  using Sink = std::function<void(std::string_view)>;

  struct Limits {
    std::size_t bytes = 64U << 10U;
    std::size_t lines = 1024;
  };

  static constexpr std::size_t InFlight(std::size_t workers) {
    return 2 * workers + 2;
  }

  // The input fed is what follows line firstLine - 1, read with separator
  // and answered in dialect; out and err are called on the writer thread,
  // one at a time.
  // Throws std::system_error when not one worker thread could start (see
  // OrderedPipeline).
  PieceRun(std::size_t workers, Limits limits, const Dialect& dialect,
           char separator, std::size_t firstLine, Sink out, Sink err,
           const ThreadStartHook& beforeThreadStart = {});
  ~PieceRun();
  PieceRun(const PieceRun&) = delete;
  PieceRun& operator=(const PieceRun&) = delete;

  void Feed(std::string_view data);
  // Where to read the next input to, and what was read there: Feed without
  // a copy. Empty once stopped.
  std::span<char> ReadSpace();
  void Read(std::size_t n);
  // True once nothing more will be written (a worker failed).
  bool Stopped() const { return pipeline_.Stopped(); }
  // The worker threads that started, and why not more when fewer.
  std::size_t Workers() const { return pipeline_.Workers(); }
  const std::string& StartProblem() const { return pipeline_.StartProblem(); }
  // Ends the input and waits until everything is written; true when some
  // line was bad. Rethrows what a worker threw.
  bool Finish();
  // Finish without the end of input: the last piece's unfinished record,
  // if any, is dropped.
  void StopAtLastRecord();

 private:
  // Growing bytes that keep their room between uses.
  class Bytes {
   public:
    std::span<char, ScenarioAnswers::kMaxLineBytes> Room();
    void Add(std::size_t n) { size_ += n; }
    std::string_view View() const { return {data_.get(), size_}; }
    void Clear() { size_ = 0; }

   private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
  };

  struct Piece {
    std::string in;  // in use: the first used bytes
    std::size_t used = 0;
    std::size_t line = 1;  // of in's first byte
    bool last = false;
    Bytes out;
    std::string err;
    bool anyBad = false;
  };

  struct Worker {
    ScenarioAnswers answers;
    std::string problem;
    // Made once and reset for each piece, answering into piece.
    std::unique_ptr<CsvReader> reader;
    Piece* piece = nullptr;
  };

  using Pipeline = OrderedPipeline<Piece>;

  void Answer(Piece& piece, std::size_t worker);
  void AnswerRecord(Worker& worker, const CsvRecord& record);
  bool Write(Piece& piece);
  // Hands on the current piece cut after bytes, with lines line ends.
  void Submit(Chunker::Cut cut);
  // Hands on the current piece, the last, and waits until all is written.
  void SubmitLast(bool inputEnded);

  Dialect dialect_;
  char separator_;
  Sink out_;
  Sink err_;
  Chunker chunker_;
  std::vector<std::unique_ptr<Worker>> workers_;
  bool anyBad_ = false;  // the writer's, read once it has ended
  std::size_t line_;
  Pipeline pipeline_;  // last: its threads end before the rest goes
  Pipeline::Slot* current_ = nullptr;
};

}  // namespace sdyav::batch
