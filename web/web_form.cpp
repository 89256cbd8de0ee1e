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

#include "sdyav/convert.h"
#include "sdyav/cp1251.h"
#include "sdyav/engine.h"
#include "sdyav/forecast_data.h"
#include "sdyav/report_content.h"
#include "sdyav/zone_layout.h"
#include "web_layout.h"

namespace {

using emscripten::val;
using sdyav::Choice;
using sdyav::NumberField;
using sdyav::ResultLine;

// The zone layout as the page's objects, built directly: no text between.
val Point(sdyav::ZonePoint at) {
  val out = val::object();
  out.set("x", at.X);
  out.set("y", at.Y);
  return out;
}

val Box(const sdyav::ZoneBox& box) {
  val out = val::object();
  out.set("x", box.Left);
  out.set("y", box.Top);
  out.set("width", box.Width);
  out.set("height", box.Height);
  return out;
}

val Placed(sdyav::ZonePoint at, const std::string& text) {
  val out = val::object();
  out.set("at", Point(at));
  out.set("text", text);
  return out;
}

val Label(const sdyav::ZoneLabel& label) {
  val out = Placed(label.Anchor, label.Text);
  out.set("bounds", Box(label.Bounds));
  out.set("above", label.Above);
  return out;
}

val Bar(const sdyav::ZoneScaleBar& bar) {
  if (!(bar.Pixels > 0)) {
    return val::null();
  }
  val out = val::object();
  out.set("left", Point(bar.Left));
  out.set("pixels", bar.Pixels);
  out.set("text", bar.Text);
  return out;
}

val Plan(const sdyav::ZonePlan& l, const sdyav::ZoneBox& diagram) {
  val out = val::object();
  out.set("diagram", Box(diagram));
  out.set("source", Point(l.Source));
  out.set("scale", l.Scale);
  out.set("slope", l.Slope);
  out.set("halfAngle", l.HalfAngle);
  out.set("object", Point(l.Object));
  out.set("windText", Placed(l.WindAt, l.WindText));
  if (l.HasSectorText) {
    out.set("sectorText", Placed(l.SectorAt, l.SectorText));
  }
  out.set("sourceText", Placed(l.SourceAt, l.SourceText));
  if (l.AxisBreak) {
    out.set("breakX", l.BreakX);
    out.set("breakLabel", Label(l.BreakLabel));
  }
  if (l.Inset) {
    val inset = val::object();
    inset.set("box", Box(l.InsetBox));
    inset.set("source", Point(l.InsetSource));
    inset.set("scale", l.InsetScale);
    inset.set("title", Placed(l.InsetTitleAt, l.InsetTitle));
    inset.set("bar", Bar(l.InsetBar));
    out.set("inset", inset);
  }
  out.set("objectLabel", Label(l.ObjectLabel));
  out.set("mainBar", Bar(l.MainBar));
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

// Where the page puts a label of the size it measured.
val PlaceLabel(val label, double width, double height) {
  const val at = label["at"];
  const val bounds = label["bounds"];
  sdyav::ZoneLabel l;
  l.Anchor = {at["x"].as<double>(), at["y"].as<double>()};
  l.Bounds = {bounds["x"].as<double>(), bounds["y"].as<double>(),
              bounds["width"].as<double>(), bounds["height"].as<double>()};
  l.Above = label["above"].as<bool>();
  return Box(sdyav::PlaceZoneLabel(l, width, height));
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
      : controls_(std::move(controls)), engine_(*this) {}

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
      const sdyav::ForecastData d = sdyav::DescribeShownForecast(
          engine_.State(), *this, details_.HorizonHours);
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

  // The engine's layout of the zone picture for the forecast the lines
  // show, in a picture of width x height with the page's font; null while a
  // number field does not convert.
  val ZoneLayout(double width, double height, double lineSpacing,
                 double textHeight, bool fullLegend) const {
    try {
      const sdyav::ForecastData d = sdyav::DescribeShownForecast(
          engine_.State(), *this, details_.HorizonHours);
      const sdyav::ZoneBox diagram =
          sdyav::ZoneDiagramBox({0, 0, width, height}, lineSpacing, fullLegend);
      return Plan(sdyav::PlanZone(d, diagram, textHeight, separator_), diagram);
    } catch (const std::exception&) {
      return val::null();
    }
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
  std::string Caption(ResultLine line) const override {
    return controls_.call<std::string>("caption", static_cast<int>(line));
  }
  void SetCaption(ResultLine line, const std::string& caption) override {
    controls_.call<void>("setCaption", static_cast<int>(line), caption);
  }
  std::string DecimalSeparator() const override { return separator_; }

 private:
  template <typename F>
  std::string Guard(F&& handler) {
    try {
      handler();
    } catch (const std::exception& e) {
      return e.what();
    } catch (...) {
      return "Неизвестная ошибка.";
    }
    return {};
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
  sdyav::ForecastEngine engine_;
  std::string separator_;
  sdyav::ReportDetails details_;
  sdyav::ReportTime reportMade_;
};

}  // namespace

EMSCRIPTEN_BINDINGS(sdyav_web) {
  emscripten::class_<WebForm>("WebForm")
      .constructor<val>()
      .function("formCreate", &WebForm::FormCreate)
      .function("comboBoxChange", &WebForm::ComboBoxChange)
      .function("editChange", &WebForm::EditChange)
      .function("resultsFile", &WebForm::ResultsFile)
      .function("forecast", &WebForm::Forecast)
      .function("setReportDetails", &WebForm::SetReportDetails)
      .function("zoneLayout", &WebForm::ZoneLayout);
  emscripten::function("placeZoneLabel", &PlaceLabel);
  emscripten::function(
      "filterDigits",
      +[](const std::string& text) { return sdyav::FilterDigits(text); });
  emscripten::function("layoutJson", &sdyav::web::LayoutJson);
}
