// The window's layout as JSON, for the page to build its controls from.
#pragma once

#include <string>

namespace sdyav::web {

std::string LayoutJson();

}  // namespace sdyav::web
