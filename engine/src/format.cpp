#include <charconv>
#include <cmath>
#include <cstdint>

#include "sdyav/engine.h"

namespace sdyav {

std::string& AppendFixed2(std::string& out, float value,
                          std::string_view separator) {
  if (std::isnan(value)) {
    return out.append("NAN");
  }
  if (std::isinf(value)) {
    return out.append(value < 0 ? "-INF" : "INF");
  }
  const double v = std::fabs(static_cast<double>(value));
  char digits[64];
  char* end = digits;
  std::string_view cents = "00";
  char centDigits[2];
  // Below 2^24 a single can have a fraction. Its significand has 24 bits and
  // 100 needs 7, so v * 100 is exact in a double and std::round rounds the
  // exact value, ties away from zero.
  if (v < 16777216.0) {
    const auto hundredths = static_cast<std::uint64_t>(std::round(v * 100.0));
    if (value < 0 && hundredths != 0) {
      out.push_back('-');
    }
    end = std::to_chars(digits, digits + sizeof digits, hundredths / 100).ptr;
    const auto c = static_cast<unsigned>(hundredths % 100);
    centDigits[0] = static_cast<char>('0' + c / 10);
    centDigits[1] = static_cast<char>('0' + c % 10);
    cents = std::string_view(centDigits, 2);
  } else {
    // From 2^24 up every single is an integer; printed exactly.
    if (value < 0) {
      out.push_back('-');
    }
    end = std::to_chars(digits, digits + sizeof digits, v,
                        std::chars_format::fixed, 0)
              .ptr;
  }
  out.append(digits, end);
  out.append(separator);
  out.append(cents);
  return out;
}

std::string FormatFixed2(float value, std::string_view separator) {
  std::string out;
  return AppendFixed2(out, value, separator);
}

}  // namespace sdyav
