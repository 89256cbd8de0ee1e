// Windows-1251, the encoding of the saved results file. A table of our own
// because not every Qt build carries an ICU codec for it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sdyav {

// UTF-8 in; nullopt when the text is not valid UTF-8 or holds a character
// outside the code page. Nothing is ever replaced by "?".
std::optional<std::string> EncodeCp1251(std::string_view utf8);
// The same appended to out; false, out as it was, where that is nullopt.
bool AppendCp1251(std::string& out, std::string_view utf8);

// The results file: each caption, then CR LF. A decimal separator the code
// page cannot hold is written as "." (the captions are built with it, and no
// other character could stand for it); any other character outside the code
// page still fails, with nullopt.
std::optional<std::string> EncodeResultsFile(
    std::span<const std::string> captions, std::string_view separator);

// Every byte of the code page has a character except 0x98.
std::optional<char32_t> DecodeCp1251Byte(unsigned char byte);

// UTF-8 out; nullopt when a byte is 0x98, which has no character.
std::optional<std::string> DecodeCp1251(std::string_view cp1251);

// The byte of the lower-case letter of a code page byte's character (Latin
// and Cyrillic, Ё and the other letters of 0x80..0xBF too); any other byte
// as it is. Comparing folded bytes compares without regard to case.
unsigned char FoldCaseCp1251(unsigned char byte);
std::string FoldCaseCp1251(std::string_view cp1251);

}  // namespace sdyav
