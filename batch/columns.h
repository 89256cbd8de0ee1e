// The header line's names and the forgiving comparison of names and choices
// it shares with the records: surrounding spaces (ASCII, no-break, narrow
// no-break) left out, letters compared without regard to case, through the
// engine's Windows-1251 tables. Private to sdyav-batch.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialect.h"

namespace sdyav::batch {

// The name of one of the seven columns (see Columns) in a language.
std::string_view ColumnName(Language language, std::size_t column);

// The answers' column names, the details' after the five where asked for,
// and the reasons' last where bad rows are kept.
std::vector<std::string_view> AnswerNames(Language language, bool details,
                                          bool reasons);
// The columns of figures and texts a good row has, the reasons' not counted.
std::size_t AnswerCount(bool details);

// The field without the spaces around it, in its encoding.
std::string_view TrimSpaces(std::string_view field, Encoding encoding);

// The field trimmed, in Windows-1251 with its letters folded to lower case;
// nullopt when it is not text of that code page.
std::optional<std::string> Folded(std::string_view field, Encoding encoding);

// A number field as the spreadsheets write it: 1 to 5 digits, with spaces
// around, and the thousands split off by one space of the three kinds, as
// "10 000". Nothing else: no sign, fraction, exponent or unit.
std::optional<std::int32_t> GroupedDigits(std::string_view field,
                                          Encoding encoding);

// The columns a header names, each of the seven once, in either language;
// nullopt and the problem, in the messages' language, otherwise.
std::optional<Columns> ReadHeader(const std::vector<std::string_view>& fields,
                                  Encoding encoding, Language messages,
                                  std::string& problem);

}  // namespace sdyav::batch
