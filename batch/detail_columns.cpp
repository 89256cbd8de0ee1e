#include "detail_columns.h"

#include <cstring>
#include <stdexcept>
#include <utility>

#include "scenario_answers.h"
#include "sdyav/cp1251.h"
#include "sdyav/format.h"

namespace sdyav::batch {

struct DetailColumns::Choices {
  Choices(const ForecastState& loaded, const ChoicePositions& positions,
          std::string_view decimal)
      : wording(loaded, positions, decimal) {}

  ForecastWording wording;
  // The columns that rest on the choices alone, each led by the separator,
  // as they are written: the duration (for the wording's, the first
  // durationBytes), the air's speed, the sector's angle, the travel limit.
  std::string columns;
  std::size_t durationBytes = 0;
};

DetailColumns::DetailColumns() = default;
DetailColumns::~DetailColumns() = default;

const DetailColumns::Choices& DetailColumns::ChoicesOf(
    std::size_t combination, const ForecastState& loaded,
    const ChoicePositions& positions, const Dialect& dialect) {
  if (dialect.separator != separatorOf_ || dialect.encoding != encodingOf_) {
    choices_.clear();
    separatorOf_ = dialect.separator;
    encodingOf_ = dialect.encoding;
  }
  if (combination >= choices_.size()) {
    choices_.resize(combination + 1);
  }
  std::unique_ptr<Choices>& choices = choices_[combination];
  if (!choices) {
    const char decimal = dialect.DecimalSeparator();
    const std::string_view decimalText(&decimal, 1);
    auto made = std::make_unique<Choices>(loaded, positions, decimalText);
    const ForecastWording& w = made->wording;
    char room[4 * Fixed2Room(".") + 256];
    const char* const end = room + sizeof room;
    char* p = room;
    p = Put(p, end, w.DurationText(), dialect);
    made->durationBytes = static_cast<std::size_t>(p - room);
    p = Put(p, end, FormatFixed2(w.AirSpeed(), decimalText), dialect);
    p = Put(p, end, std::to_string(w.SectorAngle()), dialect);
    p = Put(p, end,
            FormatFixed2(static_cast<float>(w.TravelLimit()), decimalText),
            dialect);
    made->columns.assign(room, p);
    choices = std::move(made);
  }
  return *choices;
}

char* DetailColumns::Put(char* p, const char* end, std::string_view text,
                         const Dialect& dialect) {
  if (dialect.encoding == Encoding::Cp1251) {
    encoded_.clear();
    // The code page has no narrow no-break space, which splits the digits
    // of a long number: its no-break space stands for it.
    constexpr std::string_view kNarrow = "\u202F";
    if (text.find(kNarrow) != std::string_view::npos) {
      spaced_.assign(text);
      for (std::size_t at = spaced_.find(kNarrow); at != std::string::npos;
           at = spaced_.find(kNarrow, at)) {
        spaced_.replace(at, kNarrow.size(), "\u00A0");
      }
      text = spaced_;
    }
    if (!AppendCp1251(encoded_, text)) {
      throw std::logic_error("a detail outside Windows-1251");
    }
    text = encoded_;
  }
  // The separator and the field, quoted at most.
  if (static_cast<std::size_t>(end - p) < 2 * text.size() + 3) {
    throw std::length_error("details longer than their room");
  }
  *p++ = dialect.separator;
  return p + WriteField(p, text, dialect.separator);
}

std::size_t DetailColumns::Write(std::span<char> out, std::size_t combination,
                                 const ForecastState& loaded,
                                 const ChoicePositions& positions,
                                 const ForecastResult& result,
                                 std::int32_t distance,
                                 const Dialect& dialect) {
  const Choices& choices = ChoicesOf(combination, loaded, positions, dialect);
  choices.wording.Describe(result, distance, texts_);
  char* p = out.data();
  const char* const end = p + out.size();
  // In the order of AnswerNames. A column that rests on the choices alone
  // belongs in Choices::columns; one that rests on the forecast is a Put of
  // a text the wording gives in texts_.
  p = Put(p, end, texts_.Verdict, dialect);
  p = Put(p, end, texts_.ArrivalText, dialect);
  std::string_view columns = choices.columns;
  if (result.Duration != choices.wording.Duration()) {
    p = Put(p, end, texts_.DurationText, dialect);
    columns.remove_prefix(choices.durationBytes);
  }
  if (static_cast<std::size_t>(end - p) < columns.size()) {
    throw std::length_error("details longer than their room");
  }
  std::memcpy(p, columns.data(), columns.size());
  p += columns.size();
  // Empty unless the depth passes the limit, as the report's verdict.
  p = Put(p, end, texts_.TravelWarning, dialect);
  // The depth the verdict goes by: the depth's figure, or Гп's where that
  // is less, each a single exactly.
  const char decimal = dialect.DecimalSeparator();
  char figure[Fixed2Room(".")];
  const std::size_t n =
      WriteFixed2(figure, static_cast<float>(texts_.AcceptedDepth),
                  std::string_view(&decimal, 1));
  p = Put(p, end, std::string_view(figure, n), dialect);
  return static_cast<std::size_t>(p - out.data());
}

}  // namespace sdyav::batch
