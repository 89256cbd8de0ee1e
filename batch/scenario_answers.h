// One scenario record to its answer line. Private to sdyav-batch.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "csv_reader.h"
#include "sdyav/engine.h"
#include "sdyav/format.h"

namespace sdyav::batch {

// Works on whole records and keeps no state between them but a cache of
// loaded factors, so any run of records can be answered by its own object.
// It holds a forecast engine: one object per thread.
class ScenarioAnswers {
 public:
  static constexpr std::size_t kFieldCount = 7;

  // The longest answer line: the seven fields, whose bytes the reader bounds
  // by the record's, a separator before each field but the first and before
  // each of the five results, the results with their decimal separator, and
  // the line end.
  static constexpr std::size_t kMaxLineBytes =
      CsvReader::kMaxRecordBytes + (kFieldCount - 1) +
      kResultLineCount * (1 + Fixed2Room(".")) + 1;

  ScenarioAnswers();

  // Writes the answer line of a good record into out and returns its length;
  // for a bad record, returns nullopt and sets problem.
  std::optional<std::size_t> Answer(const CsvRecord& record,
                                    std::span<char, kMaxLineBytes> out,
                                    std::string& problem);

 private:
  // Positions and no number fields: the batch converts numbers itself and
  // never writes captions.
  class Host : public ForecastHost {
   public:
    int ChoicePosition(Choice choice) const override;
    void SetChoicePosition(Choice choice, int position) override;
    std::string NumberText(NumberField field) const override;
    std::string Caption(ResultLine line) const override;
    void SetCaption(ResultLine line, const std::string& caption) override;
    std::string DecimalSeparator() const override;

    int positions[kChoiceCount] = {};
  };

  static constexpr std::size_t kCombinations =
      SubstanceKind.size() * AirStability.size() * WindSpeedChoice.size() *
      StorageKind.size() * TerrainKind.size();

  Host host_;
  ForecastEngine engine_;
  std::array<std::optional<ForecastState>, kCombinations> factors_{};
};

// A field as the user can read it on one line, in quotes: controls and bytes
// that are not UTF-8 escaped as \xHH, long texts cut.
std::string Shown(std::string_view field);

// What is wrong with a record the reader flagged.
std::string ProblemText(CsvRecord::Problem problem);

}  // namespace sdyav::batch
