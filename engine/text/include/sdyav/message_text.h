// Values from outside as messages and documents show them: a value quoted
// in a message cut short, and the characters that a document's format or a
// spreadsheet cannot take left out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sdyav {

// The characters of a value that a message quotes; a file may hold a value
// of millions, which no box can show.
inline constexpr std::size_t kQuotedCharacters = 100;
// What follows a value that was cut.
inline constexpr std::string_view kCutMark = "… (обрезано)";

// The value as a message quotes it: its first kQuotedCharacters characters,
// never a character split, followed by kCutMark where there were more.
// Bytes that are not UTF-8 count as a character each and are shown as
// U+FFFD; line breaks and other control characters as spaces.
std::string QuotedValue(std::string_view value);

// The text without what XML 1.0 forbids: control characters but tab, line
// feed and carriage return, surrogates, U+FFFE and U+FFFF, and bytes that
// are not UTF-8.
std::string XmlText(std::string_view text);

// A line of copied text from a value typed or received: without control
// characters (C0, DEL, C1), tab and line breaks, which would split it,
// becoming spaces.
std::string WithoutControls(std::string_view text);

// A cell as a spreadsheet takes it from a copied table: without control
// characters (tab and line breaks, which would split the table, become
// spaces), and with a leading apostrophe where it would start a formula
// (=, +, -, @), so that it is pasted as the text it is.
std::string SpreadsheetCell(std::string_view cell);

}  // namespace sdyav
