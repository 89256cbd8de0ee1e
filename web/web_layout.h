// What the module hands the page as JSON: the window's layout.
#pragma once

#include <string>

namespace sdyav::web {

std::string LayoutJson();

}  // namespace sdyav::web
