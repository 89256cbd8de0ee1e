// The texts sdyav-batch writes on standard error, in English or in Russian.
// Always UTF-8, whatever the input's encoding: they are read on a terminal.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "csv_reader.h"
#include "dialect.h"

namespace sdyav::batch {

inline constexpr std::string_view kProgramPrefix = "sdyav-batch: ";

// The language of the messages and of --help: Russian where the locale's
// messages are, as LC_ALL, LC_MESSAGES and LANG say in that order of
// precedence (the first one set and not empty), English otherwise.
Language LanguageOf(const char* lcAll, const char* lcMessages,
                    const char* lang);
// The same from this process's environment; on Windows, where none of the
// three is set, the user's interface language.
Language LanguageFromEnvironment();

// Every message, with its words in each language in messages.cpp; {1},
// {2}... stand for the arguments.
enum class Say {
  Line,              // line number, what
  MustName,          // (the rule of the first line)
  HeaderMissing,     // the rule
  HeaderLacks,       // the column missing, the rule
  HeaderLacksMany,   // the columns missing, the rule
  HeaderTwice,       // column, its two places
  HeaderProblem,     // what the reader found, the rule
  FieldCount,        // fields the header has, fields found
  NotOneOf,          // column, field shown, the list
  NotDigits,         // column, field shown
  TooLong,           // bytes
  UnclosedQuote,     //
  TextAfterQuote,    //
  EncodingByStart,   // encoding, bytes, UTF-8 characters, bytes not
  EncodingByLine,    // encoding, line, UTF-8 characters, bytes not
  UnknownEncoding,   // name shown
  UnknownDelimiter,  // name shown
  UnknownArgument,   // argument shown
  JobsMissing,       // most jobs
  JobsBad,           // text shown, most jobs
  CannotWrite,       // the system's error
  CannotRead,        // the system's error
  ThreadsNone,       // the system's error
  ThreadsFewer,      // threads started, threads asked for, the system's error
  OutOfMemory,       //
  SituationCannotRead,  // file, the system's error
  SituationRefused,     // file, the engine's reason
  SituationInput,       // file, the conversion's message
  SituationNotCp1251,   // the text shown
  SituationNeeded,      // the option that needs it
  SituationMissing,     //
  SituationOutputs,     // the two options
  SituationNotWith,     // the option that does not apply
};

std::string Text(Language language, Say what,
                 std::initializer_list<std::string_view> args = {});

// The system's error as its message says it: the C library's words in
// English, ours for the errors a run meets in Russian (the C library's own
// would need a Russian locale installed and set).
std::string SystemError(Language language, int error);

// One whole message line: the prefix, the text, LF.
std::string Message(std::string_view text);
// "line N: what", in the language.
std::string LineMessage(Language language, std::size_t line,
                        std::string_view what);

// A field as the user can read it on one line, in quotes, decoded from its
// encoding: controls and bytes that are no character escaped as \xHH, a
// character that shows as nothing or as a plain space (no-break spaces,
// zero-width characters, the byte-order mark...) by its code, as <U+00A0>,
// long texts cut.
std::string Shown(std::string_view field, Encoding encoding = Encoding::Utf8);

// What is wrong with a record the reader flagged.
std::string ProblemText(Language language, CsvRecord::Problem problem);

}  // namespace sdyav::batch
