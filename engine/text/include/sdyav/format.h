// The "0.00" pattern on the exact value of a single: ties away from zero, no
// grouping, no exponent.
#pragma once

#include <cstddef>
#include <optional>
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

// The program's own texts beside the five lines (and the saved file, which
// are the method's and keep their digits as they are) write a number of
// five whole digits or more in groups of three, split by a narrow no-break
// space, as a Russian reader expects: "128 934,84", "14 560", "2375".
inline constexpr std::string_view kDigitGroupSeparator = "\u202F";
// The number at the start of text (a sign, then digits) grouped so, and the
// rest of text after it as it is.
std::string GroupDigits(std::string_view text);
// The same in place, for the number that starts at text[from].
void GroupDigitsFrom(std::string& text, std::size_t from);
// FormatFixed2's digits grouped: "128 934,84".
std::string FormatGrouped2(float value, std::string_view separator);

// A number as C++ streams read one in the classic locale, whatever the
// program's locale, and without them (their locale machinery is most of
// what the page would carry otherwise). From text[at], blanks skipped:
// the longest run of a sign, digits with one point among them, and an
// exponent after a digit, the number it gives; at is left after that run.
// None when the run is no number ("", "-", ".", "1e", "1e+"), or beyond a
// double (one below the least underflows to 0, as streams read it).
std::optional<double> ReadNumberAt(std::string_view text, std::size_t& at);
// A number filling the whole text but for blanks before it; none else.
std::optional<double> ReadWholeNumber(std::string_view text);

}  // namespace sdyav
