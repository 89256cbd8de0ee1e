// What the engine needs from whoever shows it: the choices, the two number
// fields, the five result lines and the user's decimal separator.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "sdyav/tables.h"

namespace sdyav {

enum class NumberField { Distance /* Edit1, m */, Quantity /* Edit2, kg */ };

// The five result lines, in the order Recalculate rewrites them.
enum class ResultLine { Height, Width, Square, timeA, timeB };
inline constexpr std::size_t kResultLineCount = 5;

struct ResultLineInfo {
  std::string_view Prefix;  // the initial caption, ending in ": "
  std::string_view Unit;    // appended after the value
};
const ResultLineInfo& ResultLineText(ResultLine line);

class ForecastHost {
 public:
  virtual ~ForecastHost() = default;

  virtual int ChoicePosition(Choice choice) const = 0;
  // Start-up only; must raise no change event in the host.
  virtual void SetChoicePosition(Choice choice, int position) = 0;

  virtual std::string NumberText(NumberField field) const = 0;

  virtual std::string Caption(ResultLine line) const = 0;
  virtual void SetCaption(ResultLine line, const std::string& caption) = 0;

  // The decimal separator of the user's regional settings (UTF-8).
  virtual std::string DecimalSeparator() const = 0;
};

}  // namespace sdyav
