// The page's window: the engine's host operations on the page's controls,
// which live in JavaScript, and the handlers that the page's events run. The
// page itself only forwards events and shows what this returns.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "json.h"
#include "sdyav/commands.h"
#include "sdyav/convert.h"
#include "sdyav/cp1251.h"
#include "sdyav/engine.h"
#include "sdyav/forecast_data.h"
#include "sdyav/map_source.h"
#include "sdyav/report_content.h"
#include "sdyav/svg.h"
#include "sdyav/texts.h"
#include "sdyav/zone_drawing.h"
#include "web_layout.h"
#include "web_situation.h"

namespace {

using emscripten::val;
using sdyav::Choice;
using sdyav::NumberField;
using sdyav::ResultLine;

// The engine's zone picture for the page: the drawing's SVG elements as
// JSON, [[tag, parent, [name, value, ...], text], ...], for the page to put
// in place, and the whole document for its save.
std::string NodesJson(const std::vector<sdyav::SvgNode>& nodes) {
  std::string out = "[";
  for (const sdyav::SvgNode& n : nodes) {
    out += '[';
    sdyav::web::AppendString(out, n.Tag);
    out += ',' + std::to_string(n.Parent) + ",[";
    for (const auto& [name, value] : n.Attributes) {
      sdyav::web::AppendString(out, name);
      out += ',';
      sdyav::web::AppendString(out, value);
      out += ',';
    }
    sdyav::web::Close(out, ']');
    out += ',';
    sdyav::web::AppendString(out, n.Text);
    out += "],";
  }
  sdyav::web::Close(out, ']');
  return out;
}

template <typename Texts>
val Strings(const Texts& texts) {
  val out = val::array();
  for (const auto& text : texts) {
    out.call<void>("push", std::string(text));
  }
  return out;
}

// The report's words, as the window's report has them; the page only lays
// them out.
val ReportObject(const sdyav::ReportContent& r) {
  val report = val::object();
  report.set("title", r.Title);
  val titleBlock = val::array();
  for (const sdyav::ReportRow& row : r.TitleBlock) {
    titleBlock.call<void>("push", sdyav::ReportRowText(row));
  }
  report.set("titleBlock", titleBlock);
  val sections = val::array();
  for (const sdyav::ReportSection& section : r.Sections) {
    val s = val::object();
    s.set("heading", section.Heading);
    val rows = val::array();
    for (const sdyav::ReportRow& row : section.Rows) {
      rows.call<void>("push", sdyav::ReportRowText(row));
    }
    s.set("rows", rows);
    sections.call<void>("push", s);
  }
  report.set("sections", sections);
  val signatures = val::array();
  for (const sdyav::ReportSignature& signature : r.Signatures) {
    val s = val::object();
    s.set("line", signature.Line);
    s.set("hint", signature.Hint);
    signatures.call<void>("push", s);
  }
  report.set("signatures", signatures);
  report.set("footer", r.Footer);
  report.set("text", sdyav::ReportPlainText(r));
  return report;
}

// A time of the page's clock: {year, month (1..12), day, hour, minute}.
sdyav::ReportTime TimeOf(const val& t) {
  return {t["year"].as<int>(), t["month"].as<int>(), t["day"].as<int>(),
          t["hour"].as<int>(), t["minute"].as<int>()};
}

std::string TextOf(const val& details, const char* name) {
  const val v = details[name];
  return v.isString() ? v.as<std::string>() : std::string();
}

// Figures of the engine's float type, as the page's numbers.
double Number(float value) { return static_cast<double>(value); }

val ForecastObject(const sdyav::ForecastData& d) {
  val out = val::object();
  out.set("choiceTexts", Strings(d.ChoiceTexts));
  out.set("quantity", d.Quantity);
  out.set("distance", d.Distance);
  out.set("windSpeed", d.WindSpeed);
  out.set("depth", Number(d.Result.Depth));
  out.set("width", Number(d.Result.Width));
  out.set("area", Number(d.Result.Area));
  out.set("time", Number(d.Result.Time));
  out.set("duration", Number(d.Result.Duration));
  out.set("lines", Strings(d.Lines));
  out.set("airSpeedText", d.AirSpeedText);
  out.set("arrivalText", d.ArrivalText);
  out.set("durationText", d.DurationText);
  out.set("noZone", d.NoZone);
  out.set("inZone", d.InZone);
  out.set("verdict", d.Verdict);
  out.set("horizonHours", d.HorizonHours);
  out.set("travelLimit", d.TravelLimit);
  out.set("travelLimitText", d.TravelLimitText);
  out.set("beyondTravel", d.BeyondTravel);
  out.set("travelWarning", d.TravelWarning);
  out.set("sectorAngle", d.SectorAngle);
  out.set("notes", Strings(d.Notes));
  return out;
}

int FieldIndex(NumberField field) {
  return field == NumberField::Distance ? 0 : 1;
}

// controls is the page's object with the operations below; choices, fields
// and lines are addressed by their 0-based place (ComboBox1 is 0, Edit1 is
// 0, Height is 0).
class WebForm final : public sdyav::ForecastHost {
 public:
  explicit WebForm(val controls)
      : controls_(std::move(controls)), engine_(*this) {
    for (std::size_t i = 0; i < shown_.size(); ++i) {
      shown_[i] = controls_.call<std::string>("caption", static_cast<int>(i));
    }
    captions_ = shown_;
  }

  // Each handler returns the message of the error report, empty when there
  // is none; what was written before the failure stays, as in the window.
  std::string FormCreate() {
    return Guard([&] {
      // Read once, as the window reads the regional setting once.
      separator_ = controls_.call<std::string>("decimalSeparator");
      engine_.StartUp();
    });
  }

  std::string ComboBoxChange(int number) {
    return Guard([&] {
      if (number < 1 || number > static_cast<int>(sdyav::kChoiceCount)) {
        throw std::out_of_range("no such selection field");
      }
      engine_.LoadFactorsOf(static_cast<sdyav::Choice>(number - 1));
      engine_.Recalculate();
    });
  }

  // The choices and fields set together from a situation file: one
  // forecast of them all.
  std::string InputsSet() {
    return Guard([&] { engine_.InputsSet(); });
  }

  // The situation file's text: the situation with the inputs as the page
  // shows them and the report's details as last set, as the window writes
  // it.
  // {text}, or {error} for a situation the file cannot hold: then nothing
  // is written.
  val SituationText(const WebSituation& situation) const {
    return Written([&] {
      return situation.Editor().FileText(sdyav::InputsOf(*this), details_);
    });
  }
  // The same with the map's image as given: a map opened from a file is
  // held by its name, its data: URL made only for the file written.
  val SituationTextWith(const WebSituation& situation,
                        const std::string& image) const {
    return Written([&] {
      return situation.Editor().FileText(sdyav::InputsOf(*this), details_,
                                         image);
    });
  }
  // The situation for a GIS in the format named ("kml", "geojson", "gpx"),
  // of the forecast the lines show and the table with the clock times:
  // {text}, or {error} without the source's coordinates or while a number
  // field does not convert.
  val GeoExport(const WebSituation& situation,
                const std::string& format) const {
    val out = val::object();
    try {
      sdyav::GeoFormat chosen = sdyav::GeoFormat::Kml;
      for (const sdyav::GeoFormatInfo& f : sdyav::GeoFormats()) {
        if (f.Name == format || f.Extension == format) {
          chosen = f.Format;
        }
      }
      const sdyav::GeoExportFile file = situation.Editor().ExportGeo(
          chosen, Shown(), details_.AccidentSecondsOfDay());
      if (file.Problem.empty()) {
        out.set("text", file.Bytes);
      } else {
        out.set("error", file.Problem);
      }
    } catch (const std::exception& e) {
      out.set("error", std::string(e.what()));
    }
    return out;
  }

  template <typename F>
  static val Written(F&& write) {
    val out = val::object();
    try {
      out.set("text", write());
    } catch (const sdyav::SituationError& e) {
      out.set("error", std::string(e.what()));
    }
    return out;
  }

  std::string EditChange(int number) {
    return Guard([&] {
      NumberFieldChanged(number == 1 ? NumberField::Distance
                                     : NumberField::Quantity);
    });
  }

  // The forecast the lines show, for the zone picture and the report; with
  // a number field that does not convert, that field's error, as
  // {error: message}: a report never mixes the figures of two inputs.
  val Forecast() const {
    try {
      const sdyav::ForecastData d = Shown();
      val out = ForecastObject(d);
      out.set("report",
              ReportObject(sdyav::MakeReport(d, details_, reportMade_)));
      return out;
    } catch (const std::exception& e) {
      val out = val::object();
      out.set("error", std::string(e.what()));
      val report = val::object();
      report.set("title", std::string(sdyav::kReportTitle));
      out.set("report", report);
      return out;
    }
  }

  // The zone picture of the forecast the lines show, width x height, with
  // the situation's north and objects on it, as the window draws it: the
  // window's, with its legend, or the report's, framed with the symbols
  // only; while a number field does not convert, its error instead.
  sdyav::Drawing ZoneDrawing(const WebSituation& situation, double width,
                             double height, bool report) const {
    try {
      const sdyav::ForecastData d = Shown();
      return situation.Editor()
          .SchematicPicture(d, {width, height,
                                report ? sdyav::ZoneLegend::SymbolsOnly
                                       : sdyav::ZoneLegend::Full,
                                report})
          .Picture;
    } catch (const std::exception& e) {
      return sdyav::DrawZoneMessage(width, height, e.what());
    }
  }

  // Its elements, with clip ids that begin with idPrefix.
  std::string ZoneNodes(const WebSituation& situation, double width,
                        double height, bool report,
                        const std::string& idPrefix) const {
    return NodesJson(sdyav::SvgNodes(
        ZoneDrawing(situation, width, height, report), idPrefix));
  }

  // The saved picture: the window's bytes for the same inputs, situation
  // and size.
  std::string ZoneSvg(const WebSituation& situation, double width,
                      double height) const {
    return sdyav::WriteSvg(ZoneDrawing(situation, width, height, false));
  }

  // The situation's objects table for the forecast the lines show, with
  // the clock times when the report's details give the accident's time;
  // {error} while a number field does not convert.
  val ObjectsTable(const WebSituation& situation) const {
    try {
      const sdyav::ForecastData d = Shown();
      return situation.Table(d, details_.AccidentSecondsOfDay());
    } catch (const std::exception& e) {
      val out = val::object();
      out.set("error", std::string(e.what()));
      return out;
    }
  }

  // Where Tab (forward) or Shift+Tab goes from the cell of an object
  // (kMainObjectIndex: the main one) in a column, in the table as it stands
  // now: {index, column}, or null past the table's end.
  val NextObjectCell(const WebSituation& situation, int index, int column,
                     bool forward) const {
    try {
      const sdyav::ObjectsTableView table =
          situation.Editor().Table(Shown(), details_.AccidentSecondsOfDay());
      const std::optional<int> row = sdyav::RowOfObject(table, index);
      if (!row) {
        return val::null();
      }
      const std::optional<sdyav::TableCell> next =
          sdyav::NextEditableCell(table, {*row, column}, forward);
      if (!next) {
        return val::null();
      }
      val out = val::object();
      out.set("index",
              table.Rows[static_cast<std::size_t>(next->Row)].Row.Index);
      out.set("column", next->Column);
      return out;
    } catch (const std::exception&) {
      return val::null();
    }
  }

  // The overlay of a view of the map, as the zone picture's elements;
  // empty while a number field does not convert.
  std::string MapOverlay(const WebSituation& situation, double zoom,
                         double originX, double originY, double width,
                         double height) const {
    sdyav::Drawing drawing;
    drawing.Width = width;
    drawing.Height = height;
    try {
      const sdyav::ForecastData d = Shown();
      drawing = situation.Editor().Overlay(
          d, {zoom, {originX, originY}, width, height});
    } catch (const std::exception&) {
    }
    return NodesJson(sdyav::SvgNodes(drawing, "map-clip"));
  }

  // The report's view of the map, {zoom, x, y}, or {error}.
  val ReportMapView(const WebSituation& situation, double width,
                    double height) const {
    try {
      return situation.ReportView(Shown(), width, height);
    } catch (const std::exception& e) {
      val out = val::object();
      out.set("error", std::string(e.what()));
      return out;
    }
  }

  // A view of the map as one picture, the window's saved and printed one:
  // the map's cut as the page encoded it, href, under the overlay; while a
  // number field does not convert, its error instead.
  sdyav::Drawing MapViewDrawing(const WebSituation& situation, double zoom,
                                double originX, double originY, double width,
                                double height, const std::string& href,
                                bool frame) const {
    try {
      return situation.Editor().MapPicture(
          Shown(), {zoom, {originX, originY}, width, height}, href, frame);
    } catch (const std::exception& e) {
      return sdyav::DrawZoneMessage(width, height, e.what());
    }
  }

  // Its elements, with clip ids that begin with idPrefix, framed for the
  // report.
  std::string MapViewNodes(const WebSituation& situation, double zoom,
                           double originX, double originY, double width,
                           double height, const std::string& href, bool frame,
                           const std::string& idPrefix) const {
    return NodesJson(
        sdyav::SvgNodes(MapViewDrawing(situation, zoom, originX, originY, width,
                                       height, href, frame),
                        idPrefix));
  }

  // The saved picture with a map: the window's bytes for the same view.
  std::string MapViewSvg(const WebSituation& situation, double zoom,
                         double originX, double originY, double width,
                         double height, const std::string& href) const {
    return sdyav::WriteSvg(MapViewDrawing(situation, zoom, originX, originY,
                                          width, height, href, false));
  }

  // What the report says beyond the inputs, as the page keeps it:
  // {organisation, facility, place, accident: time or null, horizon,
  // madeByName, madeByPosition, approvedBy, made: time}; a missing text is
  // a blank, a horizon out of bounds the nearest bound.
  void SetReportDetails(val details) {
    sdyav::ReportDetails d;
    d.Organisation = TextOf(details, "organisation");
    d.Facility = TextOf(details, "facility");
    d.Place = TextOf(details, "place");
    const val accident = details["accident"];
    if (!accident.isNull() && !accident.isUndefined()) {
      d.AccidentTime = TimeOf(accident);
    }
    const val horizon = details["horizon"];
    if (horizon.isNumber()) {
      d.HorizonHours = std::clamp(horizon.as<int>(), sdyav::kMinHorizonHours,
                                  sdyav::kMaxHorizonHours);
    }
    d.MadeByName = TextOf(details, "madeByName");
    d.MadeByPosition = TextOf(details, "madeByPosition");
    d.ApprovedBy = TextOf(details, "approvedBy");
    if (!details["made"].isUndefined()) {
      reportMade_ = TimeOf(details["made"]);
    }
    details_ = std::move(d);
  }

  // The report as plain text, with the details, the page's clock and the
  // situation's objects table as the window's copy has it; {error:
  // message} as for the forecast.
  val ReportText(const WebSituation& situation, int year, int month, int day,
                 int hour, int minute) const {
    val out = val::object();
    try {
      const sdyav::ForecastData d = Shown();
      out.set(
          "text",
          sdyav::ReportPlainText(
              sdyav::MakeReport(d, details_, {year, month, day, hour, minute}),
              situation.Editor().Rows(d, details_.AccidentSecondsOfDay()),
              details_.AccidentTime.has_value()));
    } catch (const std::exception& e) {
      out.set("error", std::string(e.what()));
    }
    return out;
  }

  // The saved file's bytes, made as the window makes them. Null when a
  // caption has a character the code page cannot hold: that is a failed
  // save, never a "?".
  val ResultsFile() const {
    std::array<std::string, sdyav::kResultLineCount> captions;
    for (std::size_t i = 0; i < captions.size(); ++i) {
      captions[i] = Caption(static_cast<ResultLine>(i));
    }
    const std::optional<std::string> bytes =
        sdyav::EncodeResultsFile(captions, separator_);
    if (!bytes) {
      return val::null();
    }
    // A copy: the view into the module's memory would not outlive this call.
    return val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(
            bytes->size(),
            reinterpret_cast<const unsigned char*>(bytes->data())));
  }

  int ChoicePosition(Choice choice) const override {
    return controls_.call<int>("choicePosition", static_cast<int>(choice));
  }
  void SetChoicePosition(Choice choice, int position) override {
    controls_.call<void>("setChoicePosition", static_cast<int>(choice),
                         position);
  }
  std::string NumberText(NumberField field) const override {
    return controls_.call<std::string>("numberText", FieldIndex(field));
  }
  // The engine reads each caption back and writes it twice; the page's
  // lines are written once, when the handler is done.
  std::string Caption(ResultLine line) const override {
    return captions_[static_cast<std::size_t>(line)];
  }
  void SetCaption(ResultLine line, const std::string& caption) override {
    captions_[static_cast<std::size_t>(line)] = caption;
  }
  std::string DecimalSeparator() const override { return separator_; }

 private:
  // The forecast the lines show, with the report's horizon; throws the
  // conversion error of a number field that does not convert.
  sdyav::ForecastData Shown() const {
    return sdyav::DescribeShownForecast(engine_.State(), *this,
                                        details_.HorizonHours);
  }

  // What was written before a failure shows, as in the window.
  template <typename F>
  std::string Guard(F&& handler) {
    std::string error;
    try {
      handler();
    } catch (const std::exception& e) {
      error = e.what();
    } catch (...) {
      error = sdyav::texts::kUnknownError;
    }
    ShowCaptions();
    return error;
  }

  void ShowCaptions() {
    for (std::size_t i = 0; i < captions_.size(); ++i) {
      if (captions_[i] != shown_[i]) {
        controls_.call<void>("setCaption", static_cast<int>(i), captions_[i]);
        shown_[i] = captions_[i];
      }
    }
  }

  // The filtered text is written back, and the one recalculation below
  // stands for the run that a change event of the write would start: the
  // page's field raises none for a write from code.
  void NumberFieldChanged(NumberField field) {
    const std::string text = NumberText(field);
    const std::string filtered = sdyav::FilterDigits(text);
    if (filtered != text) {
      controls_.call<void>("setNumberText", FieldIndex(field), filtered);
    }
    if (!NumberText(field).empty()) {
      engine_.Recalculate();
    }
  }

  val controls_;
  std::array<std::string, sdyav::kResultLineCount> captions_;  // the engine's
  std::array<std::string, sdyav::kResultLineCount> shown_;     // the page's
  sdyav::ForecastEngine engine_;
  std::string separator_;
  sdyav::ReportDetails details_;
  sdyav::ReportTime reportMade_;
};

val FileKindObject(const sdyav::texts::FileKind& kind) {
  val out = val::object();
  out.set("description", std::string(kind.Description));
  out.set("extension", std::string(kind.Extension));
  out.set("mime", std::string(kind.Mime));
  return out;
}

// What the page shows beyond the form's layout: the engine's texts by
// name, the kinds of file it saves and opens, and the limits it keeps.
val FrontEnd() {
  namespace texts = sdyav::texts;
  val out = val::object();
  val named = val::object();
  for (const texts::NamedText& t : texts::Texts()) {
    named.set(std::string(t.Name), t.Text);
  }
  out.set("texts", named);
  val files = val::object();
  files.set("text", FileKindObject(texts::kTextFile));
  files.set("png", FileKindObject(texts::kPngPicture));
  files.set("svg", FileKindObject(texts::kSvgPicture));
  files.set("situation", FileKindObject(texts::kSituationFile));
  val geo = val::array();
  for (const sdyav::GeoFormatInfo& f : sdyav::GeoFormats()) {
    geo.call<void>("push",
                   FileKindObject({f.Description, f.Extension, f.MediaType}));
  }
  files.set("geo", geo);
  out.set("files", files);
  out.set("placesAccept", std::string(".geojson,.json,.kml,.csv"));
  // Only what the browser opens: no TIFF.
  out.set("mapExtensions", Strings(texts::PageMapExtensions()));
  out.set("worldFileExtensions", Strings(texts::PageWorldFileExtensions()));
  // With a world file or instead of one, the calibration's other files.
  val calibration = Strings(texts::PageWorldFileExtensions());
  for (const std::string_view e : sdyav::CalibrationCompanionExtensions()) {
    calibration.call<void>("push", std::string(e));
  }
  out.set("calibrationFileExtensions", calibration);
  val limits = val::object();
  limits.set("minHorizon", sdyav::kMinHorizonHours);
  limits.set("maxHorizon", sdyav::kMaxHorizonHours);
  limits.set("defaultHorizon", sdyav::kDefaultHorizonHours);
  limits.set("detailsMaxText", sdyav::kDetailsMaxText);
  limits.set("scaleOfferedMetres", sdyav::kScaleOfferedMetres);
  limits.set("placesMaxBytes", static_cast<double>(sdyav::kPlacesMaxBytes));
  out.set("limits", limits);
  return out;
}

val CommandList() {
  val out = val::array();
  for (const sdyav::Command& c : sdyav::Commands()) {
    val command = val::object();
    command.set("name", std::string(c.Name));
    command.set("text", std::string(c.Text));
    command.set("keys", std::string(c.Keys));
    out.call<void>("push", command);
  }
  return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(sdyav_web) {
  emscripten::class_<WebForm>("WebForm")
      .constructor<val>()
      .function("formCreate", &WebForm::FormCreate)
      .function("comboBoxChange", &WebForm::ComboBoxChange)
      .function("editChange", &WebForm::EditChange)
      .function("inputsSet", &WebForm::InputsSet)
      .function("situationText", &WebForm::SituationText)
      .function("situationTextWith", &WebForm::SituationTextWith)
      .function("geoExport", &WebForm::GeoExport)
      .function("resultsFile", &WebForm::ResultsFile)
      .function("forecast", &WebForm::Forecast)
      .function("setReportDetails", &WebForm::SetReportDetails)
      .function("reportText", &WebForm::ReportText)
      .function("zoneNodes", &WebForm::ZoneNodes)
      .function("zoneSvg", &WebForm::ZoneSvg)
      .function("objectsTable", &WebForm::ObjectsTable)
      .function("nextObjectCell", &WebForm::NextObjectCell)
      .function("mapOverlay", &WebForm::MapOverlay)
      .function("reportMapView", &WebForm::ReportMapView)
      .function("mapViewNodes", &WebForm::MapViewNodes)
      .function("mapViewSvg", &WebForm::MapViewSvg);
  emscripten::class_<WebSituation>("WebSituation")
      .constructor<>()
      .function("read", &WebSituation::Read)
      .function("accept", &WebSituation::Accept)
      .function("refuseMap", &WebSituation::RefuseMap)
      .function("inputs", &WebSituation::Inputs)
      .function("details", &WebSituation::Details)
      .function("setMap", &WebSituation::SetMap)
      .function("applyWorldFile", &WebSituation::ApplyWorldFile)
      .function("applyCalibration", &WebSituation::ApplyCalibration)
      .function("pointerText", &WebSituation::PointerText)
      .function("statusText", &WebSituation::StatusText)
      .function("sourceCoordinatesText", &WebSituation::SourceCoordinatesText)
      .function("setSourceCoordinates", &WebSituation::SetSourceCoordinates)
      .function("hasMap", &WebSituation::HasMap)
      .function("windFrom", &WebSituation::WindFrom)
      .function("setWindFrom", &WebSituation::SetWindFrom)
      .function("setSource", &WebSituation::SetSource)
      .function("onMap", &WebSituation::OnMap)
      .function("isLine", &WebSituation::IsLine)
      .function("setScale", &WebSituation::SetScale)
      .function("setNorth", &WebSituation::SetNorth)
      .function("addObjectAt", &WebSituation::AddObjectAt)
      .function("addNewObject", &WebSituation::AddNewObject)
      .function("addObjectProblem", &WebSituation::AddObjectProblem)
      .function("objectCount", &WebSituation::ObjectCount)
      .function("source", &WebSituation::Source)
      .function("moveCursor", &WebSituation::MoveCursor)
      .function("cursorStartStep", &WebSituation::CursorStartStep)
      .function("sourceOrigins", &WebSituation::SourceOrigins)
      .function("setSourceFrom", &WebSituation::SetSourceFrom)
      .function("editCell", &WebSituation::EditCell)
      .function("removeObject", &WebSituation::RemoveObject)
      .function("addPlaces", &WebSituation::AddPlaces)
      .function("turnAxisTo", &WebSituation::TurnAxisTo)
      .function("cut", &WebSituation::Cut);
  emscripten::function(
      "mapUnreadable",
      +[](const std::string& name, const std::string& problem) {
        return sdyav::texts::MapUnreadable(name, problem);
      });
  // The rules of where a received file's map may come from, the window's.
  emscripten::function(
      "mapPathProblem", +[](const std::string& image) {
        return sdyav::CheckMapPath(image).Problem;
      });
  emscripten::function(
      "mapDataUrlProblem", +[](const std::string& url) {
        return sdyav::DecodeMapDataUrl(url).Problem;
      });
  emscripten::function(
      "mapImageProblem",
      +[](const std::string& bytes) { return sdyav::MapImageProblem(bytes); });
  // The note over a map whose file ends before its image, else empty.
  emscripten::function(
      "mapCutNote", +[](const std::string& name, const std::string& head,
                        const std::string& tail) {
        return sdyav::MapImageLooksCut(head, tail)
                   ? sdyav::texts::DamagedMapNote(name, sdyav::kImageCut)
                   : std::string();
      });
  emscripten::function(
      "mapImageSizeProblem", +[](double width, double height) {
        return sdyav::texts::MapImageSizeProblem(width, height);
      });
  emscripten::function(
      "isWorldFileName",
      +[](const std::string& name) { return sdyav::IsWorldFileName(name); });
  emscripten::function(
      "isCalibrationFileName", +[](const std::string& name) {
        return sdyav::IsCalibrationFileName(name);
      });
  emscripten::function(
      "situationSizeMessage", +[](double bytes) {
        try {
          sdyav::CheckSituationSize(static_cast<std::uint64_t>(bytes));
        } catch (const sdyav::SituationError& e) {
          return std::string(e.what());
        }
        return std::string();
      });
  emscripten::function(
      "cursorStep",
      +[](double step, int change) { return sdyav::CursorStep(step, change); });
  emscripten::function(
      "cursorStepText",
      +[](double step) { return sdyav::CursorStepText(step); });
  emscripten::function(
      "mapKeysHint", +[](const std::string& step, bool toolWaits) {
        return sdyav::texts::MapKeysHint(step, toolWaits);
      });
  emscripten::function(
      "windFromText", +[](int azimuth) {
        return sdyav::WindFromText(sdyav::NormalAzimuth(azimuth));
      });
  emscripten::function(
      "filterDigits",
      +[](const std::string& text) { return sdyav::FilterDigits(text); });
  // table: the objects table's height with its gap, null without one.
  emscripten::function(
      "fitReportPicture",
      +[](double width, double room, val table, double line) {
        const sdyav::ReportPictureFit fit = sdyav::FitReportPicture(
            width, room,
            table.isNumber() ? std::optional<double>(table.as<double>())
                             : std::nullopt,
            line);
        val out = val::object();
        out.set("height", fit.Height);
        out.set("tableHere", fit.TableHere);
        out.set("drawn", fit.Drawn);
        return out;
      });
  emscripten::function("layoutJson", &sdyav::web::LayoutJson);
  emscripten::function("commands", &CommandList);
  emscripten::function(
      "reportCellText",
      +[](const std::string& text) { return sdyav::ReportCellText(text); });
  emscripten::function("frontEnd", &FrontEnd);
  emscripten::function(
      "helpHtml", +[] { return std::string(sdyav::HelpHtml()); });
}
