// sdyav-batch's --help and --version texts. Private to sdyav-batch.
#pragma once

#include <string>

#include "dialect.h"

namespace sdyav::batch {

// --help text; its lists of choices are the engine's.
std::string Usage(Language language = Language::English);
// --version text.
std::string Version();

}  // namespace sdyav::batch
