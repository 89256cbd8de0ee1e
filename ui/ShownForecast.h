// The forecast the main window shows, as it hands it to the windows that
// draw it: the figures, or why there are none (a number field that does
// not convert).
#pragma once

#include <QString>
#include <exception>
#include <optional>

#include "sdyav/forecast_data.h"

struct ShownForecast {
  std::optional<sdyav::ForecastData> Data;
  std::exception_ptr Error;  // without Data: the conversion's error
  QString Message;           // and its text

  // The figures; without them the error is thrown again, for the box that
  // reports it.
  const sdyav::ForecastData& Figures() const {
    if (!Data) {
      std::rethrow_exception(Error);
    }
    return *Data;
  }
};
