#include "dialect.h"

#include "sdyav/utf8.h"

namespace sdyav::batch {

EncodingDecision::Evidence EncodingDecision::Weigh(std::string_view text,
                                                   bool textEnds) {
  if (!textEnds) {
    // A lead byte in the last three whose sequence goes past the end.
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
      const auto b = static_cast<unsigned char>(text[text.size() - back]);
      if (b < 0x80) {
        break;
      }
      if (b >= 0xC0) {
        const std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        if (need > back) {
          text.remove_suffix(back);
        }
        break;
      }
    }
  }
  Evidence e;
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t n = Utf8Length(text, i);
    if (n == 0) {
      ++e.otherBytes;
      ++i;
    } else {
      ++e.utf8Chars;
      i += n;
    }
  }
  return e;
}

bool EncodingDecision::DecideBy(const Evidence& evidence) {
  if (evidence.utf8Chars == 0 && evidence.otherBytes == 0) {
    return false;
  }
  decided_ = evidence.utf8Chars > evidence.otherBytes ? Encoding::Utf8
                                                      : Encoding::Cp1251;
  return true;
}

}  // namespace sdyav::batch
