#include "sdyav/format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace sdyav {
namespace {

// "00" to "99": two digits a step.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes the two digits of n < 100 at p.
void PutPair(char* p, std::uint32_t n) {
  std::memcpy(p, kDigitPairs.data() + 2 * n, 2);
}

constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t p = 1;
  for (std::uint64_t& power : powers) {
    power = p;
    p *= 10;
  }
  return powers;
}();

// How many decimal digits n has; 1 for 0.
unsigned DigitCount(std::uint64_t n) {
  // n | 1 has as many digits as n, and 0 then counts as 1; log10(2) is
  // about 1233 / 4096.
  const std::uint64_t m = n | 1U;
  const auto bits = static_cast<unsigned>(64 - std::countl_zero(m));
  const unsigned guess = (bits * 1233U) >> 12U;
  return guess + (m >= kPowersOfTen[guess] ? 1U : 0U);
}

std::uint64_t PairBytes(std::uint32_t n) {
  std::uint16_t pair = 0;
  std::memcpy(&pair, kDigitPairs.data() + 2 * n, 2);
  return pair;
}

// The eight digits of n < 10^8, zeros in front, as the bytes of one word in
// memory order on a little-endian machine: made in a register and stored
// once, with no branch on the length.
std::uint64_t EightDigits(std::uint32_t n) {
  const std::uint32_t high = n / 10000;
  const std::uint32_t low = n % 10000;
  return PairBytes(high / 100) | PairBytes(high % 100) << 16U |
         PairBytes(low / 100) << 32U | PairBytes(low % 100) << 48U;
}

// Writes n < 10^8 without its zeros in front at out (eight bytes of room);
// returns the end.
char* PutUpToEight(char* out, std::uint32_t n) {
  const unsigned count = DigitCount(n);
  const std::uint64_t digits = EightDigits(n) >> (8 * (8 - count));
  std::memcpy(out, &digits, 8);
  return out + count;
}

// Writes the decimal digits of whole at out; returns the end.
char* PutWhole(char* out, std::uint64_t whole) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kTenToEight = 100000000;
    if (whole < kTenToEight) {
      return PutUpToEight(out, static_cast<std::uint32_t>(whole));
    }
    if (whole < kTenToEight * kTenToEight) {
      char* p =
          PutUpToEight(out, static_cast<std::uint32_t>(whole / kTenToEight));
      const std::uint64_t digits =
          EightDigits(static_cast<std::uint32_t>(whole % kTenToEight));
      std::memcpy(p, &digits, 8);
      return p + 8;
    }
  }
  char digits[20];
  char* p = digits + sizeof digits;
  do {
    p -= 2;
    PutPair(p, static_cast<std::uint32_t>(whole % 100));
    whole /= 100;
  } while (whole > 0);
  if (p[0] == '0' && p + 1 < digits + sizeof digits) {
    ++p;  // an odd number of digits
  }
  const auto size = static_cast<std::size_t>(digits + sizeof digits - p);
  std::memcpy(out, p, size);
  return out + size;
}

char* PutSeparator(char* p, std::string_view separator) {
  if (separator.size() == 1) {
    *p = separator.front();
    return p + 1;
  }
  std::memcpy(p, separator.data(), separator.size());
  return p + separator.size();
}

}  // namespace

std::size_t WriteFixed2(std::span<char> out, float value,
                        std::string_view separator) {
  if (out.size() < Fixed2Room(separator)) {
    throw std::length_error("WriteFixed2: buffer smaller than Fixed2Room");
  }
  char* const begin = out.data();
  char* const end = begin + out.size();
  char* p = begin;
  const double v = std::fabs(static_cast<double>(value));
  if (v < 16777216.0) {  // false for NaN
    // Below 2^24 a single can have a fraction. Its significand has 24 bits
    // and 100 needs 7, so v * 100 is exact in a double, below 2^31, and
    // adding 0.5 is exact too: truncating then rounds the exact value, ties
    // away from zero.
    const auto hundredths = static_cast<std::uint32_t>(v * 100.0 + 0.5);
    if (value < 0 && hundredths != 0) {
      *p++ = '-';
    }
    p = PutSeparator(PutWhole(p, hundredths / 100), separator);
    PutPair(p, hundredths % 100);
    return static_cast<std::size_t>(p + 2 - begin);
  }
  if (std::isnan(value)) {
    std::memcpy(p, "NAN", 3);
    return 3;
  }
  if (std::isinf(value)) {
    const std::string_view text = value < 0 ? "-INF" : "INF";
    std::memcpy(p, text.data(), text.size());
    return text.size();
  }
  // From 2^24 up every single is an integer; printed exactly.
  if (value < 0) {
    *p++ = '-';
  }
  if (v < 18446744073709551616.0) {  // 2^64
    p = PutWhole(p, static_cast<std::uint64_t>(v));
  } else {
    // printf's "%.0f" is exact for an integral double; the floating-point
    // std::to_chars is missing from some standard libraries we build with.
    const int written =
        std::snprintf(p, static_cast<std::size_t>(end - p), "%.0f", v);
    p += written > 0 ? written : 0;
  }
  p = PutSeparator(p, separator);
  *p++ = '0';
  *p++ = '0';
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

void GroupDigitsFrom(std::string& text, std::size_t from) {
  std::size_t begin = from;
  if (begin < text.size() && text[begin] == '-') {
    ++begin;
  }
  std::size_t end = begin;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
    ++end;
  }
  // Four digits stand together: "2375 м".
  constexpr std::size_t kLeastGrouped = 5;
  if (end - begin < kLeastGrouped) {
    return;
  }
  // From the back, each group's split before it.
  for (std::size_t at = end - 3; at > begin; at -= 3) {
    text.insert(at, kDigitGroupSeparator);
    if (at - begin <= 3) {
      break;
    }
  }
}

std::string GroupDigits(std::string_view text) {
  std::string out(text);
  GroupDigitsFrom(out, 0);
  return out;
}

std::string FormatGrouped2(float value, std::string_view separator) {
  return GroupDigits(FormatFixed2(value, separator));
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The classic locale's blanks, which a stream skips before a number.
bool IsClassicBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

#if defined(__cpp_lib_to_chars)
// The power of ten of the first digit that is not 0 in digits (a run of
// digits and at most one point) times 10^exponent; digits has one. Only
// its sign matters: it tells a number too small for a double from one too
// large.
long long LeadingPower(std::string_view digits, long long exponent) {
  const std::size_t point = std::min(digits.find('.'), digits.size());
  const std::size_t first = digits.find_first_of("123456789");
  if (first == std::string_view::npos) {
    return -1;  // 0 itself
  }
  const long long at = static_cast<long long>(first);
  const long long p = static_cast<long long>(point);
  return (first < point ? p - at - 1 : p - at) + exponent;
}
#endif

// The unsigned run of digits, point and exponent as a double; none beyond
// one, 0 below the least.
std::optional<double> Convert(std::string_view run, long long exponent,
                              std::size_t mantissa) {
  double value = 0;
#if defined(__cpp_lib_to_chars)
  const std::from_chars_result r =
      std::from_chars(run.data(), run.data() + run.size(), value);
  if (r.ec == std::errc::result_out_of_range) {
    if (LeadingPower(run.substr(0, mantissa), exponent) < 0) {
      return 0.0;
    }
    return std::nullopt;
  }
  if (r.ec != std::errc() || r.ptr != run.data() + run.size()) {
    return std::nullopt;
  }
#elif defined(__EMSCRIPTEN__)
  // Its library has no from_chars for a double yet; its strtod reads the
  // point whatever the locale, and the run is plain decimal digits here.
  static_cast<void>(exponent);
  static_cast<void>(mantissa);
  const std::string copy(run);
  value = std::strtod(copy.c_str(), nullptr);
  if (!std::isfinite(value)) {
    return std::nullopt;
  }
#else
#error "std::from_chars for double is needed"
#endif
  return value;
}

}  // namespace

std::optional<double> ReadNumberAt(std::string_view text, std::size_t& at) {
  while (at < text.size() && IsClassicBlank(text[at])) {
    ++at;
  }
  std::size_t i = at;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    ++i;
  }
  const std::size_t from = i;
  bool digit = false;
  bool point = false;
  while (i < text.size() && (IsDigit(text[i]) || (text[i] == '.' && !point))) {
    digit = digit || text[i] != '.';
    point = point || text[i] == '.';
    ++i;
  }
  const std::size_t mantissa = i - from;
  long long exponent = 0;
  bool whole = digit;
  if (digit && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    const bool below = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      ++i;
    }
    const std::size_t digits = i;
    while (i < text.size() && IsDigit(text[i])) {
      // Far past any double's either way: only the sign counts then.
      exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000LL);
      ++i;
    }
    whole = i > digits;
    exponent = below ? -exponent : exponent;
  }
  at = i;
  if (!whole) {
    return std::nullopt;
  }
  const std::optional<double> value =
      Convert(text.substr(from, i - from), exponent, mantissa);
  if (!value) {
    return std::nullopt;
  }
  return negative ? -*value : *value;
}

std::optional<double> ReadWholeNumber(std::string_view text) {
  std::size_t at = 0;
  const std::optional<double> value = ReadNumberAt(text, at);
  return at == text.size() ? value : std::nullopt;
}

}  // namespace sdyav
