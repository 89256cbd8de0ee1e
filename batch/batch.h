// Scenario tables through the forecast engine: CSV scenarios in, the same
// CSV with the five results added out.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "csv_reader.h"
#include "sdyav/engine.h"

namespace sdyav::batch {

inline constexpr std::string_view kInputHeader =
    "substance,stability,wind,storage,terrain,quantity,distance";
inline constexpr std::string_view kResultColumns =
    ",depth,width,area,time,duration";

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadLines = 1;
inline constexpr int kExitBadHeader = 2;

class BatchRun {
 public:
  using Sink = std::function<void(std::string_view)>;

  // out receives results in blocks; err receives whole diagnostic lines.
  BatchRun(Sink out, Sink err);

  void Feed(std::string_view chunk);
  // Ends the input, flushes out and gives the exit status.
  int Finish();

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

  void OnRecord(const CsvRecord& record);
  void OnHeader(const CsvRecord& record);
  void OnScenario(const CsvRecord& record);
  void Bad(std::size_t line, const std::string& what);
  void FlushIfFull();

  Sink out_;
  Sink err_;
  Host host_;
  ForecastEngine engine_;
  CsvReader reader_;
  static constexpr std::size_t kCombinations =
      SubstanceKind.size() * AirStability.size() * WindSpeedChoice.size() *
      StorageKind.size() * TerrainKind.size();
  std::array<std::optional<ForecastState>, kCombinations> factors_{};
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool headerSeen_ = false;
  bool headerBad_ = false;
  bool anyBad_ = false;
};

// --help text.
std::string_view Usage();

}  // namespace sdyav::batch
