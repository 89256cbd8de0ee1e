// What the module hands the page as JSON: the window's layout, and one
// forecast for the zone picture and the report.
#pragma once

#include <string>

#include "sdyav/forecast_data.h"

namespace sdyav::web {

std::string LayoutJson();

std::string ForecastJson(const ForecastData& data);

}  // namespace sdyav::web
