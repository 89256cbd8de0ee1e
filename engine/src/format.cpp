#include "sdyav/format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace sdyav {

std::size_t WriteFixed2(std::span<char> out, float value,
                        std::string_view separator) {
  if (out.size() < Fixed2Room(separator)) {
    throw std::length_error("WriteFixed2: buffer smaller than Fixed2Room");
  }
  char* const begin = out.data();
  char* const end = begin + out.size();
  char* p = begin;
  if (std::isnan(value)) {
    std::memcpy(p, "NAN", 3);
    return 3;
  }
  if (std::isinf(value)) {
    const std::string_view text = value < 0 ? "-INF" : "INF";
    std::memcpy(p, text.data(), text.size());
    return text.size();
  }
  const double v = std::fabs(static_cast<double>(value));
  char cents[2] = {'0', '0'};
  // Below 2^24 a single can have a fraction. Its significand has 24 bits and
  // 100 needs 7, so v * 100 is exact in a double, below 2^31, and adding 0.5
  // is exact too: truncating then rounds the exact value, ties away from
  // zero.
  if (v < 16777216.0) {
    const auto hundredths =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(v * 100.0 + 0.5));
    if (value < 0 && hundredths != 0) {
      *p++ = '-';
    }
    p = std::to_chars(p, end, hundredths / 100).ptr;
    const auto c = static_cast<unsigned>(hundredths % 100);
    cents[0] = static_cast<char>('0' + c / 10);
    cents[1] = static_cast<char>('0' + c % 10);
  } else {
    // From 2^24 up every single is an integer; printed exactly.
    if (value < 0) {
      *p++ = '-';
    }
    if (v < 18446744073709551616.0) {  // 2^64
      p = std::to_chars(p, end, static_cast<std::uint64_t>(v)).ptr;
    } else {
      // printf's "%.0f" is exact for an integral double; the floating-point
      // std::to_chars is missing from some standard libraries we build with.
      const int written =
          std::snprintf(p, static_cast<std::size_t>(end - p), "%.0f", v);
      p += written > 0 ? written : 0;
    }
  }
  if (separator.size() == 1) {
    *p++ = separator.front();
  } else {
    std::memcpy(p, separator.data(), separator.size());
    p += separator.size();
  }
  *p++ = cents[0];
  *p++ = cents[1];
  return static_cast<std::size_t>(p - begin);
}

std::string& AppendFixed2(std::string& out, float value,
                          std::string_view separator) {
  char buffer[kFixed2MaxBytes + 16];
  if (Fixed2Room(separator) > sizeof buffer) {
    std::string wide(Fixed2Room(separator), '\0');
    wide.resize(WriteFixed2(wide, value, separator));
    return out.append(wide);
  }
  return out.append(buffer, WriteFixed2(buffer, value, separator));
}

std::string FormatFixed2(float value, std::string_view separator) {
  std::string out;
  return AppendFixed2(out, value, separator);
}

}  // namespace sdyav
