// The "0.00" pattern on the exact value of a single: ties away from zero, no
// grouping, no exponent.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace sdyav {

std::string FormatFixed2(float value, std::string_view separator);
// Appends to out instead of building a string; returns out.
std::string& AppendFixed2(std::string& out, float value,
                          std::string_view separator);

// The most bytes one value takes apart from its separator: a sign, the 39
// digits of the largest single and two decimals, with room to spare.
inline constexpr std::size_t kFixed2MaxBytes = 48;

// The room WriteFixed2 needs whatever the value.
constexpr std::size_t Fixed2Room(std::string_view separator) {
  return kFixed2MaxBytes + separator.size();
}

// Writes into out, which must hold Fixed2Room(separator) bytes (else
// std::length_error before anything is written); returns the bytes written.
std::size_t WriteFixed2(std::span<char> out, float value,
                        std::string_view separator);

}  // namespace sdyav
