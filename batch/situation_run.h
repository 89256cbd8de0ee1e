// sdyav-batch --situation FILE: a situation file evaluated without a
// window, for planners who prepare situations for many facilities and
// script them: the objects table as CSV in the user's dialect, or the
// situation for a GIS (KML, GeoJSON, GPX), the same as the window's.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "dialect.h"

namespace sdyav::batch {

enum class SituationOutput { Table, Kml, GeoJson, Gpx };

struct SituationOptions {
  std::string path;  // as given, for the messages
  SituationOutput output = SituationOutput::Table;
  char separator = ',';  // ',' or ';'; with ';' decimal commas
  Encoding encoding = Encoding::Utf8;
  bool header = true;
  Language language = Language::English;  // of the messages
};

// What a run writes: its output, or the message of why there is none.
struct SituationAnswer {
  std::string output;
  std::string error;  // empty when there is output
};

// The answer for the file's text. The forecast is the window's for the
// file's inputs, each one the file does not give as the window opens.
SituationAnswer AnswerSituation(std::string_view text,
                                const SituationOptions& options);

// Reads the file and writes its answer to out, or the message to err: the
// exit status.
int RunSituation(const SituationOptions& options,
                 const std::function<bool(std::string_view)>& out,
                 const std::function<void(std::string_view)>& err);

}  // namespace sdyav::batch
