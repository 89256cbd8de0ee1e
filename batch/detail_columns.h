// The --details columns of an answer line. Private to sdyav-batch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dialect.h"
#include "sdyav/engine.h"
#include "sdyav/forecast_data.h"

namespace sdyav::batch {

// What rests on the choices alone is worded, encoded and quoted once for
// each combination met, as the factors are loaded once; each forecast's
// texts are worded into strings kept from line to line and written
// straight into the line. One object per thread, as ScenarioAnswers.
class DetailColumns {
 public:
  DetailColumns();
  ~DetailColumns();
  DetailColumns(const DetailColumns&) = delete;
  DetailColumns& operator=(const DetailColumns&) = delete;

  // Writes the columns, each led by the separator, into out; returns the
  // bytes written (std::length_error where they do not fit). combination
  // numbers the positions, whose factors loaded holds.
  std::size_t Write(std::span<char> out, std::size_t combination,
                    const ForecastState& loaded,
                    const ChoicePositions& positions,
                    const ForecastResult& result, std::int32_t distance,
                    const Dialect& dialect);

 private:
  struct Choices;
  const Choices& ChoicesOf(std::size_t combination, const ForecastState& loaded,
                           const ChoicePositions& positions,
                           const Dialect& dialect);
  // One column: the separator, then text (UTF-8) in the dialect.
  char* Put(char* p, const char* end, std::string_view text,
            const Dialect& dialect);

  // By combination, for the separator and encoding below.
  std::vector<std::unique_ptr<Choices>> choices_;
  char separatorOf_ = 0;
  Encoding encodingOf_ = Encoding::Utf8;
  ForecastTexts texts_;
  std::string encoded_;  // a text in Windows-1251
  std::string spaced_;   // its UTF-8 with the code page's spaces
};

}  // namespace sdyav::batch
