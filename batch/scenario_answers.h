// One scenario record to its answer line. Private to sdyav-batch.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "csv_reader.h"
#include "dialect.h"
#include "sdyav/engine.h"
#include "sdyav/format.h"

namespace sdyav::batch {

// Works on whole records and keeps no state between them but a cache of
// loaded factors, so any run of records can be answered by its own object:
// one object per thread.
class ScenarioAnswers {
 public:
  static constexpr std::size_t kFieldCount = 7;

  // The longest answer line: the seven fields, whose bytes the reader bounds
  // by the record's, a one-byte separator before each field but the first
  // and before each of the five results, the results with their one-byte
  // decimal separator, and the line end, CR LF at most.
  static constexpr std::size_t kMaxLineBytes =
      CsvReader::kMaxRecordBytes + (kFieldCount - 1) +
      kResultLineCount * (1 + Fixed2Room(".")) + 2;

  ScenarioAnswers();
  // entries_ points into cp1251Texts_.
  ScenarioAnswers(const ScenarioAnswers&) = delete;
  ScenarioAnswers& operator=(const ScenarioAnswers&) = delete;

  // Writes the answer line of a good record, in the dialect, into out and
  // returns its length; for a bad record, returns nullopt and sets problem
  // (messages show the fields decoded from dialect.encoding).
  std::optional<std::size_t> Answer(const CsvRecord& record,
                                    const Dialect& dialect,
                                    std::span<char, kMaxLineBytes> out,
                                    std::string& problem);

 private:
  static constexpr std::size_t kCombinations =
      SubstanceKind.size() * AirStability.size() * WindSpeedChoice.size() *
      StorageKind.size() * TerrainKind.size();

  // Each choice list's texts as UTF-8 ([0]) and as Windows-1251 ([1]).
  std::array<std::vector<std::string>, kChoiceCount> cp1251Texts_;
  std::array<std::array<std::vector<std::string_view>, kChoiceCount>, 2>
      entries_;
  std::array<std::optional<ForecastState>, kCombinations> factors_{};
};

// The seven column names between separators.
std::string HeaderNames(char separator);

}  // namespace sdyav::batch
