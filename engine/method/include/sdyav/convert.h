// The number fields' texts to integers: the digit filter and the conversion.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "sdyav/host.h"

namespace sdyav {

// A number field whose text is not a decimal integer. The message is meant
// for the user as it stands.
class ConversionError : public std::runtime_error {
 public:
  ConversionError(NumberField field, const std::string& message)
      : std::runtime_error(message), field_(field) {}
  NumberField field() const { return field_; }

 private:
  NumberField field_;
};

// The text with every byte but the digits 0-9 removed (UTF-8 in, so a
// character outside ASCII goes whole).
std::string FilterDigits(std::string_view text);

// Digits 0-9 only, at least one, fitting a 32-bit signed integer.
std::int32_t ConvertNumberText(NumberField field, std::string_view text);

}  // namespace sdyav
