// What the tests of the conversion and of the engine share: readable
// failure messages, and the matcher of a failed conversion.
#pragma once

#include <gmock/gmock.h>

#include <ostream>
#include <string>

#include "sdyav/convert.h"
#include "sdyav/host.h"

namespace sdyav {

inline void PrintTo(ResultLine line, std::ostream* os) {
  *os << ResultLineText(line).Prefix;
}
inline void PrintTo(NumberField field, std::ostream* os) {
  *os << (field == NumberField::Distance ? "Distance" : "Quantity");
}

namespace testing {

// A ConversionError for the field whose message holds words; the call runs
// once.
inline auto FailsFor(NumberField field, const std::string& words) {
  return ::testing::Throws<ConversionError>(::testing::AllOf(
      ::testing::Property("field", &ConversionError::field, field),
      ::testing::Property("what", &ConversionError::what,
                          ::testing::HasSubstr(words))));
}

}  // namespace testing
}  // namespace sdyav
