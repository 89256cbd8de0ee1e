// Windows-1251, the encoding of the saved results file. A table of our own
// because not every Qt build carries an ICU codec for it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sdyav {

// UTF-8 in; nullopt when the text is not valid UTF-8 or holds a character
// outside the code page. Nothing is ever replaced by "?".
std::optional<std::string> EncodeCp1251(std::string_view utf8);

// Every byte of the code page has a character except 0x98.
std::optional<char32_t> DecodeCp1251Byte(unsigned char byte);

}  // namespace sdyav
