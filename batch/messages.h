// The texts sdyav-batch writes on standard error. Always UTF-8, whatever the
// input's encoding: they are read on a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "csv_reader.h"
#include "dialect.h"

namespace sdyav::batch {

inline constexpr std::string_view kProgramPrefix = "sdyav-batch: ";

// One whole message line: the prefix, the text, LF.
std::string Message(std::string_view text);
// "line N: what".
std::string LineMessage(std::size_t line, std::string_view what);

// A field as the user can read it on one line, in quotes, decoded from its
// encoding: controls and bytes that are no character escaped as \xHH, long
// texts cut.
std::string Shown(std::string_view field, Encoding encoding = Encoding::Utf8);

// What is wrong with a record the reader flagged.
std::string ProblemText(CsvRecord::Problem problem);

}  // namespace sdyav::batch
