#include "web_situation.h"

#include "sdyav/coordinates.h"
#include "sdyav/geo_import.h"
#include "sdyav/map_overlay.h"
#include "sdyav/objects_table.h"
#include "sdyav/texts.h"

using emscripten::val;

val WebSituation::Read(const std::string& text) {
  val out = val::object();
  if (const std::string refused = editor_.Read(text); !refused.empty()) {
    out.set("error", refused);
    return out;
  }
  const std::optional<std::string> image = editor_.HeldImage();
  out.set("image", image ? val(*image) : val::null());
  return out;
}

std::string WebSituation::Accept(double width, double height) {
  return editor_.Accept(width, height);
}

std::string WebSituation::RefuseMap(const std::string& problem) {
  return editor_.RefuseHeldMap(problem);
}

val WebSituation::Inputs() const {
  const sdyav::SituationInputs& in = editor_.Data().Inputs;
  val choices = val::array();
  for (const std::optional<int>& p : in.Choices) {
    choices.call<void>("push", p ? val(*p) : val::null());
  }
  val out = val::object();
  out.set("choices", choices);
  out.set("distance", in.Distance ? val(*in.Distance) : val::null());
  out.set("quantity", in.Quantity ? val(*in.Quantity) : val::null());
  return out;
}

val WebSituation::Details() const {
  const std::optional<sdyav::ReportDetails>& d = editor_.Data().Details;
  if (!d) {
    return val::null();
  }
  val out = val::object();
  out.set("organisation", d->Organisation);
  out.set("facility", d->Facility);
  out.set("place", d->Place);
  if (d->AccidentTime) {
    const sdyav::ReportTime& t = *d->AccidentTime;
    val time = val::object();
    time.set("year", t.Year);
    time.set("month", t.Month);
    time.set("day", t.Day);
    time.set("hour", t.Hour);
    time.set("minute", t.Minute);
    out.set("accident", time);
  } else {
    out.set("accident", val::null());
  }
  out.set("horizon", d->HorizonHours);
  out.set("madeByName", d->MadeByName);
  out.set("madeByPosition", d->MadeByPosition);
  out.set("approvedBy", d->ApprovedBy);
  return out;
}

void WebSituation::SetMap(const std::string& image, double width,
                          double height) {
  editor_.SetMap(image, width, height);
}

std::string WebSituation::ApplyWorldFile(const std::string& text,
                                         const std::string& name) {
  return editor_.ApplyWorldFile(text, name);
}

std::string WebSituation::ApplyCalibration(const val& files) {
  std::vector<sdyav::CalibrationFile> read;
  const auto n = files["length"].as<unsigned>();
  for (unsigned i = 0; i < n; ++i) {
    const val file = files[i];
    read.push_back(
        {file["name"].as<std::string>(), file["bytes"].as<std::string>()});
  }
  return editor_.ApplyCalibration(read);
}

val WebSituation::AddPlaces(const val& bytes, const std::string& name) {
  val out = val::object();
  std::string note;
  std::string refusal;
  try {
    const sdyav::ImportedPlaces places =
        sdyav::ReadPlaces(bytes.as<std::string>(), name);
    refusal = editor_.AddPlaces(places, name, &note);
  } catch (const sdyav::SituationError& e) {
    refusal = e.what();
  }
  if (refusal.empty()) {
    out.set("note", note);
  } else {
    out.set("error", refusal);
  }
  return out;
}

std::string WebSituation::PointerText(double x, double y) const {
  return editor_.PointerText({x, y});
}

std::string WebSituation::SourceCoordinatesText() const {
  const std::optional<sdyav::GeoPoint> p = editor_.SourceCoordinates();
  return p ? sdyav::CoordinatesText(*p) : std::string();
}

bool WebSituation::SetSourceCoordinates(const std::string& text) {
  return editor_.SetSourceCoordinates(std::string_view(text));
}

bool WebSituation::SetSource(double x, double y) {
  return editor_.SetSource({x, y});
}

bool WebSituation::IsLine(double x1, double y1, double x2, double y2) const {
  return editor_.IsLine({{x1, y1}, {x2, y2}});
}

bool WebSituation::SetScale(double x1, double y1, double x2, double y2,
                            const std::string& metres) {
  const std::optional<double> m = sdyav::ReadTypedNumber(metres);
  return m && editor_.SetScale({{x1, y1}, {x2, y2}}, *m);
}

bool WebSituation::SetNorth(double x1, double y1, double x2, double y2) {
  return editor_.SetNorth({{x1, y1}, {x2, y2}});
}

namespace {

// A blank name goes back without a word, as any refused number does.
std::string NameRefusal(const std::string& name) {
  const std::string problem = sdyav::SituationEditor::NameProblem(name);
  return name.find_first_not_of(" \t\r\n") == std::string::npos ? std::string()
                                                                : problem;
}

}  // namespace

val WebSituation::Source() const {
  val out = val::object();
  out.set("x", editor_.Data().Source.X);
  out.set("y", editor_.Data().Source.Y);
  return out;
}

val WebSituation::MoveCursor(double x, double y, int dx, int dy,
                             double step) const {
  const sdyav::PixelPoint at = editor_.MoveCursor({x, y}, dx, dy, step);
  val out = val::object();
  out.set("x", at.X);
  out.set("y", at.Y);
  return out;
}

double WebSituation::CursorStartStep(double zoom) const {
  return sdyav::CursorStartStep(editor_.Frame().MetresPerPixel(), zoom);
}

val WebSituation::SourceOrigins() const {
  val out = val::array();
  for (const sdyav::SourceOrigin& o : editor_.SourceOrigins()) {
    val origin = val::object();
    origin.set("name", o.Name);
    origin.set("x", o.At.X);
    origin.set("y", o.At.Y);
    out.call<void>("push", origin);
  }
  return out;
}

bool WebSituation::SetSourceFrom(double x, double y,
                                 const std::string& distance,
                                 const std::string& azimuth) {
  const std::optional<double> d = sdyav::ReadTypedNumber(distance);
  const std::optional<double> a = sdyav::ReadTypedNumber(azimuth);
  return d && a && editor_.SetSourceFrom({x, y}, *d, *a);
}

std::string WebSituation::AddNewObject() {
  return editor_.AddTypedObject() ? std::string() : editor_.AddObjectProblem();
}

std::string WebSituation::AddObjectAt(const std::string& name, double x,
                                      double y) {
  if (std::string full = editor_.AddObjectProblem(); !full.empty()) {
    return full;
  }
  return editor_.AddObjectAt(name, {x, y}) ? std::string() : NameRefusal(name);
}

std::string WebSituation::EditCell(int index, int column,
                                   const std::string& text) {
  if (editor_.EditCell(index, column, text) ||
      column != static_cast<int>(sdyav::ObjectColumn::Name)) {
    return {};
  }
  return NameRefusal(text);
}

bool WebSituation::TurnAxisTo(double x, double y) {
  return editor_.TurnAxisTo({x, y});
}

val WebSituation::Table(const sdyav::ForecastData& d,
                        std::optional<int> accidentSeconds) const {
  const sdyav::ObjectsTableView table = editor_.Table(d, accidentSeconds);
  val out = val::object();
  val headings = val::array();
  for (const std::string& h : table.Headings) {
    headings.call<void>("push", h);
  }
  out.set("headings", headings);
  val list = val::array();
  for (const sdyav::ObjectsTableRow& row : table.Rows) {
    val r = val::object();
    val cells = val::array();
    val editable = val::array();
    for (std::size_t c = 0; c < row.Cells.size(); ++c) {
      cells.call<void>("push", row.Cells[c]);
      editable.call<void>("push", static_cast<bool>(row.Editable[c]));
    }
    r.set("cells", cells);
    r.set("editable", editable);
    r.set("index", row.Row.Index);
    // The name in its verdict's colour, as on the map; none outside.
    const sdyav::ZoneVerdict verdict = row.Row.Place.Verdict;
    r.set("colour",
          verdict == sdyav::ZoneVerdict::Outside
              ? std::string()
              : sdyav::texts::ColourText(sdyav::VerdictColour(verdict)));
    list.call<void>("push", r);
  }
  out.set("rows", list);
  out.set("text", table.Text);
  out.set("inReport", table.InReport);
  out.set("title", std::string(sdyav::kObjectsTableTitle));
  return out;
}

val WebSituation::Cut(double zoom, double originX, double originY, double width,
                      double height) const {
  const std::optional<sdyav::MapCut> cut =
      editor_.Cut({zoom, {originX, originY}, width, height});
  if (!cut) {
    return val::null();
  }
  val out = val::object();
  out.set("x", cut->X);
  out.set("y", cut->Y);
  out.set("width", cut->Width);
  out.set("height", cut->Height);
  out.set("pixelWidth", cut->PixelWidth);
  out.set("pixelHeight", cut->PixelHeight);
  return out;
}

val WebSituation::ReportView(const sdyav::ForecastData& d, double width,
                             double height) const {
  const sdyav::MapViewport v = editor_.ReportView(d, width, height);
  val out = val::object();
  out.set("zoom", v.Zoom);
  out.set("x", v.Origin.X);
  out.set("y", v.Origin.Y);
  return out;
}
