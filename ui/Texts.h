// The engine's texts as the window shows them.
#pragma once

#include <QString>
#include <string_view>

#include "sdyav/texts.h"

inline QString UiText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
