// One scenario record to its answer line. Private to sdyav-batch.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "columns.h"
#include "csv_reader.h"
#include "detail_columns.h"
#include "dialect.h"
#include "sdyav/engine.h"
#include "sdyav/format.h"

namespace sdyav::batch {

// Works on whole records and keeps no state between them but a cache of
// loaded factors, so any run of records can be answered by its own object:
// one object per thread.
class ScenarioAnswers {
 public:
  static constexpr std::size_t kFieldCount = Columns::kNeeded;

  // The room --details takes at most: the engine's texts and figures.
  static constexpr std::size_t kMaxDetailsBytes = 2048;
  // A bad row's reason at most, in bytes: its words, a column's name, the
  // list of choices and the field shown, which Shown cuts to 60 characters
  // of at most 9 bytes each; about 720 at most.
  static constexpr std::size_t kMaxReasonBytes = 1024;

  // The longest answer line: the record's fields, whose bytes and
  // separators the reader bounds by the record's, at most four times that
  // where fields of the user's own are quoted again (a field of one quote
  // is four bytes then), the five results with a one-byte separator before
  // each and their one-byte decimal separator, the details, the reason
  // led by a separator and quoted, and the line end, CR LF at most.
  static constexpr std::size_t kMaxLineBytes =
      4 * CsvReader::kMaxRecordBytes +
      kResultLineCount * (1 + Fixed2Room(".")) + kMaxDetailsBytes + 1 +
      2 * kMaxReasonBytes + 2 + 2;

  ScenarioAnswers();
  // entries_ points into cp1251Texts_.
  ScenarioAnswers(const ScenarioAnswers&) = delete;
  ScenarioAnswers& operator=(const ScenarioAnswers&) = delete;

  // Writes the answer line of a good record, in the dialect, into out and
  // returns its length: the record's fields as they came, the answers
  // after them; for a bad record, returns nullopt and sets problem, in
  // dialect.messages (messages show the fields decoded from
  // dialect.encoding).
  std::optional<std::size_t> Answer(const CsvRecord& record,
                                    const Dialect& dialect,
                                    std::span<char, kMaxLineBytes> out,
                                    std::string& problem);

  // Where dialect.reasons: writes the row a bad record comes back as into
  // out and returns its length. Its fields, as many as the header has (the
  // missing ones empty, any past them left out; none where the reader
  // could not read the record), the answers' columns
  // empty, and the reason, in the header's language: problem, which Answer
  // gave in dialect.messages, or found again in that language.
  std::size_t BadRow(const CsvRecord& record, const Dialect& dialect,
                     const std::string& problem,
                     std::span<char, kMaxLineBytes> out);

 private:
  static constexpr std::size_t kCombinations =
      SubstanceKind.size() * AirStability.size() * WindSpeedChoice.size() *
      StorageKind.size() * TerrainKind.size();

  // Each choice list's texts as UTF-8 ([0]) and as Windows-1251 ([1]).
  std::array<std::vector<std::string>, kChoiceCount> cp1251Texts_;
  std::array<std::array<std::vector<std::string_view>, kChoiceCount>, 2>
      entries_;
  std::array<std::optional<ForecastState>, kCombinations> factors_{};
  // Each choice list's texts folded (see Folded), for what differs from
  // them only in case or the spaces around.
  std::array<std::vector<std::string>, kChoiceCount> folded_;
  DetailColumns details_;
};

// Writes a field at p as CSV has it, quoted where it holds the separator, a
// quote or a line break, and gives its length: at most 2 * size + 2.
std::size_t WriteField(char* p, std::string_view field, char separator);

}  // namespace sdyav::batch
