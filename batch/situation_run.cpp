#include "situation_run.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#include "batch.h"
#include "messages.h"
#include "scenario_answers.h"
#include "sdyav/convert.h"
#include "sdyav/cp1251.h"
#include "sdyav/engine.h"
#include "sdyav/forecast_data.h"
#include "sdyav/layout.h"
#include "sdyav/situation.h"
#include "sdyav/situation_edit.h"

namespace sdyav::batch {
namespace {

// The window's host, as the window opens and then takes a file: the
// inputs the file gives, the window's first ones for the rest.
class InputsHost : public ForecastHost {
 public:
  InputsHost(const SituationInputs& inputs, char decimal)
      : separator_(1, decimal) {
    for (std::size_t i = 0; i < kChoiceCount; ++i) {
      positions_[i] = inputs.Choices[i].value_or(0);
    }
    distance_ =
        inputs.Distance.value_or(std::string(FindControl("Edit1")->Text));
    quantity_ =
        inputs.Quantity.value_or(std::string(FindControl("Edit2")->Text));
    for (std::size_t i = 0; i < kResultLineCount; ++i) {
      captions_[i] =
          std::string(ResultLineText(static_cast<ResultLine>(i)).Prefix);
    }
  }

  int ChoicePosition(Choice choice) const override {
    return positions_[static_cast<std::size_t>(choice)];
  }
  void SetChoicePosition(Choice choice, int position) override {
    positions_[static_cast<std::size_t>(choice)] = position;
  }
  std::string NumberText(NumberField field) const override {
    return field == NumberField::Distance ? distance_ : quantity_;
  }
  std::string Caption(ResultLine line) const override {
    return captions_[static_cast<std::size_t>(line)];
  }
  void SetCaption(ResultLine line, const std::string& caption) override {
    captions_[static_cast<std::size_t>(line)] = caption;
  }
  std::string DecimalSeparator() const override { return separator_; }

 private:
  std::array<int, kChoiceCount> positions_{};
  std::string distance_;
  std::string quantity_;
  std::array<std::string, kResultLineCount> captions_;
  std::string separator_;
};

SituationAnswer Failed(std::string text) { return {{}, std::move(text)}; }

constexpr std::array<std::string_view, 2> kDegreesHeadings{"Широта, °",
                                                           "Долгота, °"};

// Degrees to seven decimals, about a centimetre, with the dialect's mark.
std::string Degrees(double value, char decimal) {
  char text[32];
  // The C library's own locale: sdyav-batch sets none.
  std::snprintf(text, sizeof text, "%.7f", value);
  std::string out = text;
  std::replace(out.begin(), out.end(), '.', decimal);
  return out;
}

// One CSV line of cells in the dialect; false where a cell has a character
// Windows-1251 lacks.
bool AppendLine(std::string& out, const std::vector<std::string>& cells,
                const SituationOptions& o, std::string& lacking) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    std::string cell = cells[i];
    if (o.encoding == Encoding::Cp1251) {
      std::optional<std::string> bytes = EncodeCp1251(cell);
      if (!bytes) {
        lacking = cells[i];
        return false;
      }
      cell = std::move(*bytes);
    }
    if (i != 0) {
      out += o.separator;
    }
    const std::size_t at = out.size();
    out.resize(at + 2 * cell.size() + 2);
    out.resize(at + WriteField(out.data() + at, cell, o.separator));
  }
  out += '\n';
  return true;
}

}  // namespace

SituationAnswer AnswerSituation(std::string_view text,
                                const SituationOptions& o) {
  const Language l = o.language;
  SituationEditor editor;
  if (std::string refused = editor.Read(text); !refused.empty()) {
    return Failed(Text(l, Say::SituationRefused, {o.path, refused}));
  }
  if (std::string refused = editor.AcceptWithoutImage(); !refused.empty()) {
    return Failed(Text(l, Say::SituationRefused, {o.path, refused}));
  }
  const Situation& s = editor.Data();
  const ReportDetails details = s.Details.value_or(ReportDetails{});
  // The table's figures as its dialect has them; the texts for a GIS in
  // Russian, as the window writes them.
  const char decimal =
      o.output != SituationOutput::Table || o.separator == ';' ? ',' : '.';
  InputsHost host(s.Inputs, decimal);
  ForecastEngine engine(host);
  ForecastData data;
  try {
    engine.InputsSet();
    data = DescribeShownForecast(engine.State(), host, details.HorizonHours);
  } catch (const ConversionError& e) {
    return Failed(Text(l, Say::SituationInput, {o.path, e.what()}));
  }
  const std::optional<int> accident = details.AccidentSecondsOfDay();
  if (o.output != SituationOutput::Table) {
    const GeoFormat format = o.output == SituationOutput::Kml ? GeoFormat::Kml
                             : o.output == SituationOutput::GeoJson
                                 ? GeoFormat::GeoJson
                                 : GeoFormat::Gpx;
    GeoExportFile file = editor.ExportGeo(format, data, accident);
    if (!file.Problem.empty()) {
      return Failed(Text(l, Say::SituationRefused, {o.path, file.Problem}));
    }
    return {std::move(file.Bytes), {}};
  }
  const ObjectsTableView table = editor.Table(data, accident);
  // Beside the window's columns, the coordinates as numbers, for scripts.
  const bool geo = std::all_of(
      table.Rows.begin(), table.Rows.end(),
      [](const ObjectsTableRow& r) { return r.Row.Geo.has_value(); });
  std::string out;
  std::string lacking;
  std::vector<std::string> headings = table.Headings;
  if (geo && !table.Rows.empty()) {
    headings.insert(headings.end(), kDegreesHeadings.begin(),
                    kDegreesHeadings.end());
  }
  bool fits = !o.header || AppendLine(out, headings, o, lacking);
  for (std::size_t i = 0; fits && i < table.Rows.size(); ++i) {
    std::vector<std::string> cells = table.Rows[i].Cells;
    if (geo) {
      cells.push_back(Degrees(table.Rows[i].Row.Geo->Lat, decimal));
      cells.push_back(Degrees(table.Rows[i].Row.Geo->Lon, decimal));
    }
    fits = AppendLine(out, cells, o, lacking);
  }
  if (!fits) {
    return Failed(Text(l, Say::SituationNotCp1251, {Shown(lacking)}));
  }
  return {std::move(out), {}};
}

int RunSituation(const SituationOptions& o,
                 const std::function<bool(std::string_view)>& out,
                 const std::function<void(std::string_view)>& err) {
  const auto fail = [&](const std::string& text) {
    err(Message(text));
    return kExitFailure;
  };
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
      std::fopen(o.path.c_str(), "rb"), &std::fclose);
  if (!file) {
    return fail(Text(o.language, Say::SituationCannotRead,
                     {Shown(o.path), SystemError(o.language, errno)}));
  }
  // No more than a situation may hold, and one byte to tell it is more.
  std::string text;
  char block[1 << 16];
  while (text.size() <= kSituationMaxBytes) {
    const std::size_t got = std::fread(block, 1, sizeof block, file.get());
    text.append(block, got);
    if (got < sizeof block) {
      break;
    }
  }
  if (std::ferror(file.get()) != 0) {
    return fail(Text(o.language, Say::SituationCannotRead,
                     {Shown(o.path), SystemError(o.language, EIO)}));
  }
  const SituationAnswer answer = AnswerSituation(text, o);
  if (!answer.error.empty()) {
    return fail(answer.error);
  }
  if (!out(answer.output)) {
    return fail(Text(o.language, Say::CannotWrite,
                     {SystemError(o.language, errno != 0 ? errno : EIO)}));
  }
  return kExitOk;
}

}  // namespace sdyav::batch
