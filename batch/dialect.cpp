#include "dialect.h"

#include "sdyav/utf8.h"

namespace sdyav::batch {

void EncodingDecision::See(std::string_view text) {
  if (decided_) {
    return;
  }
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) {
    ++i;
  }
  if (i == text.size()) {
    return;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) >= 0x80) {
    const std::size_t n = Utf8Length(text, i);
    if (n == 0) {
      decided_ = Encoding::Cp1251;
      return;
    }
    i += n;
  }
  decided_ = Encoding::Utf8;
}

}  // namespace sdyav::batch
