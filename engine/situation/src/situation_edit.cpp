#include "sdyav/situation_edit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "sdyav/coordinates.h"
#include "sdyav/format.h"
#include "sdyav/schematic_situation.h"
#include "sdyav/utf8.h"
#include "sdyav/world_file.h"

namespace sdyav {
namespace {

// The length of the blank that text holds at its start (at its end with
// fromEnd), 0 where none: ASCII white space, and the no-break space that a
// cell of the page's table may hold.
std::size_t BlankAt(std::string_view text, bool fromEnd) {
  if (text.empty()) {
    return 0;
  }
  const auto c = static_cast<unsigned char>(fromEnd ? text.back() : text[0]);
  if (c == ' ' || (c >= '\t' && c <= '\r')) {
    return 1;
  }
  constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
  return (fromEnd ? text.ends_with(kNoBreakSpace)
                  : text.starts_with(kNoBreakSpace))
             ? kNoBreakSpace.size()
             : 0;
}

std::string_view Trimmed(std::string_view text) {
  while (const std::size_t n = BlankAt(text, false)) {
    text.remove_prefix(n);
  }
  while (const std::size_t n = BlankAt(text, true)) {
    text.remove_suffix(n);
  }
  return text;
}

std::size_t Characters(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++n) {
    const std::size_t length = Utf8Length(text, i);
    i += length == 0 ? 1 : length;
  }
  return n;
}

bool IsDistance(double v) { return v >= 0 && std::isfinite(v); }
bool IsAzimuth(double v) { return v >= 0 && v < 360; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

std::string Cased(std::string text, char (*to)(char)) {
  std::transform(text.begin(), text.end(), text.begin(), to);
  return text;
}

// Thousands as a Russian reader writes them, and as the program's own
// texts show them: groups of three digits apart by a space, a no-break or
// a narrow no-break space ("50 000"). Any other text comes back as it is,
// for the reader to refuse.
std::string WithoutDigitGroups(std::string_view text) {
  static constexpr std::string_view kSeparators[] = {" ", "\xC2\xA0",
                                                     "\xE2\x80\xAF"};
  std::string out;
  std::size_t run = 0;  // digits since the last separator or other mark
  bool grouped = false;
  bool fraction = false;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t width = 0;
    for (std::string_view sep : kSeparators) {
      if (text.substr(i, sep.size()) == sep) {
        width = sep.size();
      }
    }
    if (width != 0) {
      const bool digitNext = i + width < text.size() &&
                             text[i + width] >= '0' && text[i + width] <= '9';
      const bool groupEnds = grouped ? run == 3 : run >= 1 && run <= 3;
      if (fraction || !groupEnds || !digitNext) {
        return std::string(text);
      }
      grouped = true;
      run = 0;
      i += width;
      continue;
    }
    const char c = text[i++];
    if (c >= '0' && c <= '9') {
      ++run;
    } else {
      if (grouped && run != 3) {
        return std::string(text);
      }
      fraction = fraction || c == ',' || c == '.';
      grouped = false;
      run = 0;
    }
    out += c;
  }
  if (grouped && run != 3) {
    return std::string(text);
  }
  return out;
}

}  // namespace

std::optional<double> ReadTypedNumber(std::string_view text) {
  std::string number = WithoutDigitGroups(Trimmed(text));
  const std::size_t comma = number.find(',');
  if (comma != std::string::npos) {
    if (number.find_first_of(",.", comma + 1) != std::string::npos ||
        number.find('.') < comma) {
      return std::nullopt;
    }
    number[comma] = '.';
  }
  // Whatever the program's locale: it may take the comma for the point, or
  // the point for a thousands' separator.
  const std::optional<double> value = ReadWholeNumber(number);
  if (!value || !std::isfinite(*value)) {
    return std::nullopt;
  }
  return value;
}

std::vector<std::string> WorldFileNames(std::string_view mapFileName) {
  const std::size_t dot = mapFileName.rfind('.');
  const std::string base(mapFileName.substr(0, dot));
  std::vector<std::string> names;
  if (dot != std::string_view::npos && mapFileName.size() - dot > 2) {
    const std::string_view suffix = mapFileName.substr(dot + 1);
    std::string w{AsciiLower(suffix.front()), AsciiLower(suffix.back()), 'w'};
    names.push_back(base + '.' + w);
    names.push_back(base + '.' + Cased(w, AsciiUpper));
  }
  names.push_back(base + ".wld");
  names.push_back(base + ".WLD");
  return names;
}

std::span<const std::string_view> WorldFileExtensions() {
  static constexpr std::array<std::string_view, 4> kExtensions{"pgw", "jgw",
                                                               "tfw", "wld"};
  return kExtensions;
}

bool IsWorldFileName(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    return false;
  }
  const std::string suffix =
      Cased(std::string(name.substr(dot + 1)), AsciiLower);
  const std::span<const std::string_view> all = WorldFileExtensions();
  return std::find(all.begin(), all.end(), suffix) != all.end();
}

std::optional<TableCell> NextEditableCell(const ObjectsTableView& table,
                                          TableCell from, bool forward) {
  const auto rows = static_cast<int>(table.Rows.size());
  const auto columns = static_cast<int>(table.Headings.size());
  if (columns == 0) {
    return std::nullopt;
  }
  // Cells counted in the order of reading.
  const int step = forward ? 1 : -1;
  for (int at = from.Row * columns + from.Column + step;
       at >= 0 && at < rows * columns; at += step) {
    const ObjectsTableRow& row =
        table.Rows[static_cast<std::size_t>(at / columns)];
    const auto column = static_cast<std::size_t>(at % columns);
    if (column < row.Editable.size() && row.Editable[column]) {
      return TableCell{at / columns, at % columns};
    }
  }
  return std::nullopt;
}

std::optional<int> RowOfObject(const ObjectsTableView& table, int index) {
  for (std::size_t r = 0; r < table.Rows.size(); ++r) {
    if (table.Rows[r].Row.Index == index) {
      return static_cast<int>(r);
    }
  }
  return std::nullopt;
}

namespace {

// The ladder's rungs, 1, 2 and 5 times a power of ten, from the least up.
std::vector<double> CursorLadder() {
  std::vector<double> steps;
  for (double ten = kCursorMinStep; ten <= kCursorMaxStep; ten *= 10) {
    for (const double times : {1.0, 2.0, 5.0}) {
      // Rounded to the tenth: no 0.30000000000000004 m.
      const double step = std::round(ten * times * 10) / 10;
      if (step <= kCursorMaxStep) {
        steps.push_back(step);
      }
    }
  }
  return steps;
}

}  // namespace

double CursorStartStep(double metresPerPixel, double zoom) {
  const double wanted = 10 * metresPerPixel / (zoom > 0 ? zoom : 1);
  const std::vector<double> steps = CursorLadder();
  double best = steps.front();
  for (const double s : steps) {
    if (std::fabs(std::log(s / wanted)) < std::fabs(std::log(best / wanted))) {
      best = s;
    }
  }
  return best;
}

double CursorStep(double step, int change) {
  const std::vector<double> steps = CursorLadder();
  std::size_t at = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (std::fabs(steps[i] - step) < std::fabs(steps[at] - step)) {
      at = i;
    }
  }
  if (change > 0 && at + 1 < steps.size()) {
    ++at;
  } else if (change < 0 && at > 0) {
    --at;
  }
  return steps[at];
}

std::string CursorStepText(double step) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", step);
  std::string out = text;
  std::replace(out.begin(), out.end(), '.', ',');
  return out + " м";
}

MapFrame SituationEditor::Frame() const { return MapFrame(data_); }

std::string SituationEditor::Read(std::string_view text) {
  try {
    held_ = ReadSituation(text);
  } catch (const SituationError& e) {
    held_.reset();
    return e.what();
  }
  return {};
}

std::optional<std::string> SituationEditor::HeldImage() const {
  if (!held_ || !held_->Map) {
    return std::nullopt;
  }
  return held_->Map->Image;
}

bool SituationEditor::HeldNeedsCalibration() const {
  return held_ && held_->Map && !held_->Map->Geo && !(held_->Map->Metres > 0);
}

std::string SituationEditor::Accept(
    double mapWidth, double mapHeight,
    const std::vector<CalibrationFile>& beside) {
  return Take(std::pair{mapWidth, mapHeight}, beside);
}

std::string SituationEditor::AcceptWithoutImage() {
  return Take(std::nullopt, {});
}

std::string SituationEditor::Take(
    std::optional<std::pair<double, double>> image,
    const std::vector<CalibrationFile>& beside) {
  if (!held_) {
    return "Файл обстановки не прочитан";
  }
  const double mapWidth = image ? image->first : 0;
  const double mapHeight = image ? image->second : 0;
  std::string note;
  try {
    Situation& s = *held_;
    if (HeldNeedsCalibration() && !image) {
      throw SituationError(
          "Файл обстановки: «map.scale»: ключа нет, а привязку карты читают "
          "вместе с её изображением: откройте обстановку в окне и сохраните "
          "её, и привязка останется в файле");
    }
    if (HeldNeedsCalibration()) {
      const std::optional<Calibration> c =
          ReadCalibration(beside, mapWidth, mapHeight);
      if (!c) {
        throw SituationError(
            "Файл обстановки: «map.scale»: ключа нет, а рядом с картой нет "
            "её файла привязки (.pgw и другие файлы мира, .map, .kml)");
      }
      if (c->Geo) {
        s.Map->Geo = c->Geo;
      } else {
        s.Map->Scale = c->Plane->Scale;
        s.Map->Metres = c->Plane->Metres;
        s.Map->North = c->Plane->North;
      }
      note = c->Note;
    }
    if (s.Map && s.Map->Geo && s.SourceGeo) {
      // Given by its coordinates, the source stands where they are.
      const PixelPoint at = GeoToPixel(*s.Map->Geo, *s.SourceGeo);
      if (image &&
          !(at.X >= 0 && at.X <= mapWidth && at.Y >= 0 && at.Y <= mapHeight)) {
        throw SituationError(
            "Файл обстановки: «source_coordinates»: источник " +
            CoordinatesText(*s.SourceGeo) + " вне карты");
      }
      s.Source = at;
      s.SourceGeo.reset();
    }
    if (image) {
      CheckSituationImage(s, mapWidth, mapHeight);
    }
    CheckSituationCoordinates(s);
  } catch (const SituationError& e) {
    held_.reset();
    return e.what();
  }
  data_ = std::move(*held_);
  held_.reset();
  note_ = std::move(note);
  mapWidth_ = data_.Map ? mapWidth : 0;
  mapHeight_ = data_.Map ? mapHeight : 0;
  return {};
}

std::string SituationEditor::RefuseHeldMap(std::string_view problem) {
  const std::string image = HeldImage().value_or("");
  held_.reset();
  return MissingImageMessage(image, problem);
}

std::string SituationEditor::FileText(const SituationInputs& inputs,
                                      const ReportDetails& details) const {
  Situation out = data_;
  out.Inputs = inputs;
  out.Details = details;
  return WriteSituation(out);
}

std::string SituationEditor::FileText(const SituationInputs& inputs,
                                      const ReportDetails& details,
                                      std::string_view image) const {
  Situation out = data_;
  out.Inputs = inputs;
  out.Details = details;
  if (out.Map) {
    out.Map->Image = image;
  }
  return WriteSituation(out);
}

void SituationEditor::SetMap(std::string image, double width, double height) {
  const MapFrame before = Frame();
  // Coordinates typed for the source stay its own; those a georeference
  // gave were where it stood on the other map.
  if (data_.Map && data_.Map->Geo) {
    data_.SourceGeo.reset();
  }
  data_.Map = SituationMap{std::move(image),
                           {{0, 0}, {width, 0}},
                           width,
                           std::nullopt,
                           std::nullopt};
  data_.Source = {width / 2, height / 2};
  mapWidth_ = width;
  mapHeight_ = height;
  note_.clear();
  // Objects placed on another map have no place on this one.
  std::erase_if(data_.Objects,
                [](const SituationObject& o) { return o.At.has_value(); });
  KeepByCoordinates(before);
}

void SituationEditor::KeepByCoordinates(const MapFrame& before) {
  if (Frame().Plane()) {
    return;
  }
  // With no coordinates left for the source, objects given by theirs keep
  // the distance and azimuth they had.
  for (SituationObject& o : data_.Objects) {
    if (o.Geo) {
      const MapPoint at = before.GeoToGround(*o.Geo).value_or(MapPoint{});
      o.Distance = DistanceOf(at);
      o.Azimuth = AzimuthOf(at);
      o.Geo.reset();
    }
  }
}

std::string SituationEditor::ApplyWorldFile(std::string_view text,
                                            std::string_view name) {
  return ApplyCalibration({{std::string(name), std::string(text)}});
}

std::string SituationEditor::ApplyCalibration(
    const std::vector<CalibrationFile>& files) {
  if (!data_.Map) {
    return "Сначала откройте карту";
  }
  std::optional<Calibration> c;
  try {
    c = ReadCalibration(files, mapWidth_, mapHeight_);
  } catch (const SituationError& e) {
    return e.what();
  }
  if (!c) {
    return {};
  }
  const MapFrame before = Frame();
  if (c->Geo) {
    data_.Map->Geo = c->Geo;
    data_.Map->Metres = 0;
    data_.Map->Scale = {};
    data_.Map->North.reset();
    // Coordinates typed for the source put it there, when on the map.
    if (data_.SourceGeo) {
      const PixelPoint at = GeoToPixel(*c->Geo, *data_.SourceGeo);
      if (OnMap(at)) {
        data_.Source = at;
      }
      data_.SourceGeo.reset();
    }
  } else {
    data_.Map->Geo.reset();
    data_.Map->Scale = c->Plane->Scale;
    data_.Map->Metres = c->Plane->Metres;
    data_.Map->North = c->Plane->North;
  }
  note_ = c->Note;
  KeepByCoordinates(before);
  return {};
}

bool SituationEditor::OnMap(PixelPoint p) const {
  // The file's own rule for a point of the map, edges included.
  return data_.Map && p.X >= 0 && p.X <= mapWidth_ && p.Y >= 0 &&
         p.Y <= mapHeight_;
}

bool SituationEditor::IsLine(PixelLine line) const {
  return OnMap(line.From) && OnMap(line.To) && line.From != line.To;
}

bool SituationEditor::SetScale(PixelLine line, double metres) {
  if (!IsLine(line) ||
      !(metres >= kScaleMinMetres && metres <= kScaleMaxMetres)) {
    return false;
  }
  // Two clicks take the place of a georeference: the map is a plan again.
  const MapFrame before = Frame();
  if (data_.Map->Geo) {
    data_.Map->Geo.reset();
    data_.Map->North.reset();
    note_.clear();
  }
  data_.Map->Scale = line;
  data_.Map->Metres = metres;
  KeepByCoordinates(before);
  return true;
}

bool SituationEditor::SetNorth(PixelLine line) {
  if (!IsLine(line)) {
    return false;
  }
  const MapFrame before = Frame();
  if (data_.Map->Geo) {
    // The plan keeps the scale the georeference had at the source.
    const double metres = before.MetresPerPixel() * mapWidth_;
    data_.Map->Geo.reset();
    data_.Map->Scale = {{0, 0}, {mapWidth_, 0}};
    data_.Map->Metres = metres;
    note_.clear();
  }
  data_.Map->North = line;
  KeepByCoordinates(before);
  return true;
}

bool SituationEditor::SetSource(PixelPoint p) {
  if (!OnMap(p)) {
    return false;
  }
  data_.Source = p;
  return true;
}

std::string SituationEditor::AddObjectProblem() const {
  if (data_.Objects.size() < kSituationMaxObjects) {
    return {};
  }
  return "Объектов уже " + std::to_string(kSituationMaxObjects) +
         ": больше в обстановку не добавить";
}

std::string SituationEditor::NameProblem(std::string_view name) {
  const std::string_view trimmed = Trimmed(name);
  if (trimmed.empty()) {
    return "Нужно название объекта";
  }
  if (const std::size_t n = Characters(trimmed); n > kObjectNameMaxCharacters) {
    return "Название объекта длиннее " +
           std::to_string(kObjectNameMaxCharacters) + " знаков (" +
           std::to_string(n) + ")";
  }
  return {};
}

bool SituationEditor::AddObjectAt(std::string_view name, PixelPoint p) {
  const std::string_view trimmed = Trimmed(name);
  if (!OnMap(p) || !NameProblem(name).empty() || !AddObjectProblem().empty()) {
    return false;
  }
  data_.Objects.push_back({std::string(trimmed), p, 0, 0, std::nullopt});
  return true;
}

std::optional<GeoPoint> SituationEditor::SourceCoordinates() const {
  return Frame().SourceGeo();
}

bool SituationEditor::SetSourceCoordinates(GeoPoint p) {
  if (!(std::fabs(p.Lat) <= 90) || !(std::fabs(p.Lon) <= 180)) {
    return false;
  }
  if (data_.Map && data_.Map->Geo) {
    return SetSource(GeoToPixel(*data_.Map->Geo, p));
  }
  data_.SourceGeo = p;
  return true;
}

bool SituationEditor::SetSourceCoordinates(std::string_view text) {
  if (Trimmed(text).empty()) {
    if (!data_.SourceGeo) {
      return false;
    }
    const MapFrame before = Frame();
    data_.SourceGeo.reset();
    KeepByCoordinates(before);
    return true;
  }
  const std::optional<GeoPoint> p = ReadTypedCoordinates(text);
  return p && SetSourceCoordinates(*p);
}

bool SituationEditor::AddObjectAtCoordinates(std::string_view name,
                                             GeoPoint p) {
  const std::string_view trimmed = Trimmed(name);
  if (!NameProblem(name).empty() || !AddObjectProblem().empty() ||
      !Frame().Plane() || !(std::fabs(p.Lat) <= 90) ||
      !(std::fabs(p.Lon) <= 180)) {
    return false;
  }
  data_.Objects.push_back({std::string(trimmed), std::nullopt, 0, 0, p});
  return true;
}

std::string SituationEditor::AddPlaces(const ImportedPlaces& places,
                                       std::string_view file,
                                       std::string* note) {
  if (!Frame().Plane()) {
    return PlacesRefusal(file,
                         "у источника нет широты и долготы; откройте карту с "
                         "привязкой или задайте координаты источника");
  }
  if (places.Places.empty()) {
    return PlacesRefusal(file, "в файле нет ни точек, ни многоугольников");
  }
  const std::size_t room = kSituationMaxObjects -
                           std::min(kSituationMaxObjects, data_.Objects.size());
  if (places.Places.size() > room) {
    return PlacesRefusal(file, "в файле объектов " +
                                   std::to_string(places.Places.size()) +
                                   ", а в обстановке место ещё для " +
                                   std::to_string(room) + " (всего не больше " +
                                   std::to_string(kSituationMaxObjects) + ")");
  }
  std::vector<SituationObject> added;
  added.reserve(places.Places.size());
  for (std::size_t i = 0; i < places.Places.size(); ++i) {
    const ImportedPlace& p = places.Places[i];
    std::string name = p.Name;
    if (Trimmed(name).empty()) {
      name = "Объект " + std::to_string(data_.Objects.size() + i + 1);
    }
    if (const std::string problem = NameProblem(name); !problem.empty()) {
      return PlacesRefusal(file,
                           "объект " + std::to_string(i + 1) + ": " + problem);
    }
    added.push_back({std::string(Trimmed(name)), std::nullopt, 0, 0, p.At});
  }
  data_.Objects.insert(data_.Objects.end(), added.begin(), added.end());
  if (note != nullptr) {
    *note = ImportedPlacesNote(places, file);
  }
  return {};
}

std::string SituationEditor::StatusText() const {
  std::string text;
  if (const std::optional<GeoPoint> source = SourceCoordinates()) {
    text = "Источник: " + CoordinatesText(*source) + ".";
  }
  if (!note_.empty()) {
    text += text.empty() ? "" : " ";
    text += note_;
  }
  return text;
}

std::string SituationEditor::PointerText(PixelPoint p) const {
  const MapFrame frame = Frame();
  const std::optional<GeoPoint> geo = frame.PixelToGeo(p);
  if (!geo || !std::isfinite(geo->Lat) || !std::isfinite(geo->Lon)) {
    return {};
  }
  std::string text = CoordinatesText(*geo);
  if (frame.Geo() && frame.Geo()->Projection.Datum == GeoDatum::Pulkovo1942) {
    text += " · ";
    text += GridText(
        GaussKrugerOf(*geo, GaussKrugerZoneOf(frame.Geo()->Projection)));
  }
  return text;
}

PixelPoint SituationEditor::MoveCursor(PixelPoint at, int dx, int dy,
                                       double step) const {
  const double pixels = step / Frame().MetresPerPixel();
  return {std::clamp(at.X + dx * pixels, 0.0, mapWidth_),
          std::clamp(at.Y + dy * pixels, 0.0, mapHeight_)};
}

std::vector<SourceOrigin> SituationEditor::SourceOrigins() const {
  std::vector<SourceOrigin> origins;
  if (!data_.Map) {
    return origins;
  }
  origins.push_back({"Место аварии сейчас", data_.Source});
  for (const SituationObject& o : data_.Objects) {
    if (o.At) {
      origins.push_back({o.Name, *o.At});
    }
  }
  return origins;
}

bool SituationEditor::SetSourceFrom(PixelPoint from, double distance,
                                    double azimuth) {
  if (!OnMap(from) || !IsDistance(distance) || !IsAzimuth(azimuth)) {
    return false;
  }
  const MapFrame frame = Frame();
  const MapPoint origin = frame.ToGround(from);
  const MapPoint step = PointAt(distance, azimuth);
  return SetSource(
      frame.ToImage({origin.East + step.East, origin.North + step.North}));
}

void SituationEditor::SetWindFrom(int azimuth) {
  data_.WindFrom = NormalAzimuth(azimuth);
}

bool SituationEditor::TurnAxisTo(PixelPoint p) {
  if (!data_.Map) {
    return false;
  }
  const MapPoint ground = Frame().ToGround(p);
  if (ground.East == 0 && ground.North == 0) {
    return false;
  }
  // The axis points where the wind blows to; it blows from the other side.
  const int from =
      NormalAzimuth(static_cast<int>(std::lround(AzimuthOf(ground))) + 180);
  if (from == data_.WindFrom) {
    return false;
  }
  data_.WindFrom = from;
  return true;
}

std::optional<PixelLine> SituationEditor::AxisHandle(
    const ForecastData& data) const {
  if (!data_.Map) {
    return std::nullopt;
  }
  const ZoneGeometry zone(data, data_.WindFrom);
  const MapFrame frame = Frame();
  const PixelPoint end = frame.ToImage(PointAt(
      std::max(zone.Depth(), frame.MetresPerPixel() * 40), zone.AxisAzimuth()));
  return PixelLine{data_.Source, end};
}

bool SituationEditor::AddTypedObject() {
  if (!AddObjectProblem().empty()) {
    return false;
  }
  data_.Objects.push_back(NewTypedObject(data_));
  return true;
}

bool SituationEditor::AddTypedObject(std::string_view name, double distance,
                                     double azimuth) {
  const std::string_view trimmed = Trimmed(name);
  if (!NameProblem(name).empty() || !AddObjectProblem().empty() ||
      !IsDistance(distance) || !IsAzimuth(azimuth)) {
    return false;
  }
  data_.Objects.push_back({std::string(trimmed), std::nullopt, distance + 0.0,
                           azimuth + 0.0, std::nullopt});
  return true;
}

SituationObject* SituationEditor::Object(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= data_.Objects.size()) {
    return nullptr;
  }
  return &data_.Objects[static_cast<std::size_t>(index)];
}

std::vector<ObjectColumn> ObjectsTableColumns(bool withClock,
                                              bool withCoordinates) {
  std::vector<ObjectColumn> c{ObjectColumn::Name, ObjectColumn::Distance,
                              ObjectColumn::Azimuth};
  if (withCoordinates) {
    c.push_back(ObjectColumn::Coordinates);
  }
  for (const ObjectColumn k :
       {ObjectColumn::Verdict, ObjectColumn::Arrival, ObjectColumn::HarmEnd}) {
    c.push_back(k);
  }
  if (withClock) {
    c.push_back(ObjectColumn::Clock);
    c.push_back(ObjectColumn::HarmEndClock);
  }
  return c;
}

std::optional<ObjectColumn> SituationEditor::ColumnAt(int column) const {
  // The editable columns come before the clock's: it changes none of them.
  const std::vector<ObjectColumn> columns =
      ObjectsTableColumns(false, Frame().Plane().has_value());
  if (column < 0 || static_cast<std::size_t>(column) >= columns.size()) {
    return std::nullopt;
  }
  return columns[static_cast<std::size_t>(column)];
}

bool SituationEditor::CellEditable(const ObjectRow& row, int column) const {
  return Editable(row, ColumnAt(column));
}

bool SituationEditor::Editable(const ObjectRow& row,
                               std::optional<ObjectColumn> kind) const {
  if (row.Index == kMainObjectIndex) {
    // Its distance is the main window's, its azimuth the wind's axis.
    return kind == ObjectColumn::Name;
  }
  if (row.Index < 0 ||
      static_cast<std::size_t>(row.Index) >= data_.Objects.size()) {
    return false;
  }
  // A placed object's distance and azimuth are where it stands on the map;
  // typed coordinates move it off its place.
  const bool placed =
      data_.Objects[static_cast<std::size_t>(row.Index)].At.has_value();
  return kind == ObjectColumn::Name || kind == ObjectColumn::Coordinates ||
         (!placed &&
          (kind == ObjectColumn::Distance || kind == ObjectColumn::Azimuth));
}

bool SituationEditor::EditCell(int index, int column, std::string_view text) {
  ObjectRow row;
  row.Index = index;
  if (!CellEditable(row, column)) {
    return false;
  }
  const ObjectColumn kind = *ColumnAt(column);
  if (kind == ObjectColumn::Name) {
    return Rename(index, text);
  }
  SituationObject* o = Object(index);
  if (kind == ObjectColumn::Coordinates) {
    const std::optional<GeoPoint> p = ReadTypedCoordinates(text);
    if (!p) {
      return false;
    }
    o->At.reset();
    o->Geo = p;
    o->Distance = 0;
    o->Azimuth = 0;
    return true;
  }
  const std::optional<double> v = ReadTypedNumber(text);
  if (kind == ObjectColumn::Distance ? !v || !IsDistance(*v)
                                     : !v || !IsAzimuth(*v)) {
    return false;
  }
  if (o->Geo) {
    // Given by coordinates until now: by distance and azimuth from here on.
    const MapPoint at = ObjectPoint(*o, Frame());
    o->Distance = DistanceOf(at);
    o->Azimuth = AzimuthOf(at);
    o->Geo.reset();
  }
  if (kind == ObjectColumn::Distance) {
    o->Distance = *v + 0.0;  // never a "-0" in the file
  } else {
    o->Azimuth = *v + 0.0;
  }
  return true;
}

bool SituationEditor::Rename(int index, std::string_view name) {
  const std::string_view trimmed = Trimmed(name);
  if (!NameProblem(name).empty()) {
    return false;
  }
  if (index == kMainObjectIndex) {
    data_.MainObject = trimmed;
    return true;
  }
  SituationObject* o = Object(index);
  if (o == nullptr) {
    return false;
  }
  o->Name = trimmed;
  return true;
}

bool SituationEditor::Remove(int index) {
  if (Object(index) == nullptr) {
    return false;
  }
  data_.Objects.erase(data_.Objects.begin() + index);
  return true;
}

std::vector<ObjectRow> SituationEditor::Rows(
    const ForecastData& data, std::optional<int> accidentSeconds) const {
  return BuildObjectsTable(data, ZoneGeometry(data, data_.WindFrom),
                           data_.Objects, Frame(), accidentSeconds,
                           data_.MainObject);
}

ObjectsTableView SituationEditor::Table(
    const ForecastData& data, std::optional<int> accidentSeconds) const {
  const bool clock = accidentSeconds.has_value();
  const std::vector<ObjectRow> rows = Rows(data, accidentSeconds);
  ObjectsTableView view;
  const bool geo = ObjectsTableHasCoordinates(rows);
  view.Headings = ObjectsTableHeadings(clock, geo);
  view.Columns = ObjectsTableColumns(clock, geo);
  view.Rows.reserve(rows.size());
  for (const ObjectRow& row : rows) {
    ObjectsTableRow r;
    r.Row = row;
    r.Cells = ObjectsTableCells(row, clock, geo);
    for (const ObjectColumn kind : view.Columns) {
      r.Editable.push_back(Editable(row, kind));
    }
    view.Rows.push_back(std::move(r));
  }
  view.Text = ObjectsTableText(rows, clock);
  view.InReport = ReportHasObjects(rows);
  return view;
}

GeoExportFile SituationEditor::ExportGeo(
    GeoFormat format, const ForecastData& data,
    std::optional<int> accidentSeconds) const {
  const MapFrame frame = Frame();
  const std::optional<LocalPlane>& plane = frame.Plane();
  if (!plane) {
    return {{}, std::string(kGeoExportNeedsCoordinates)};
  }
  const std::vector<ObjectRow> rows = Rows(data, accidentSeconds);
  const GeoScene scene{data, data_.WindFrom, rows, *plane,
                       accidentSeconds.has_value()};
  if (std::string problem = GeoExportProblem(scene); !problem.empty()) {
    return {{}, std::move(problem)};
  }
  return {WriteGeoExport(format, scene), {}};
}

ZonePicture SituationEditor::SchematicPicture(
    const ForecastData& data, const ZonePictureOptions& options) const {
  ZonePicture picture = DrawZone(data, options);
  Decorate(picture, data);
  return picture;
}

void SituationEditor::Decorate(ZonePicture& picture,
                               const ForecastData& data) const {
  Decorate(picture, Rows(data));
}

void SituationEditor::Decorate(ZonePicture& picture,
                               const std::vector<ObjectRow>& rows) const {
  AddSchematicSituation(picture, rows, data_.WindFrom);
}

Drawing SituationEditor::Overlay(const ForecastData& data,
                                 const MapViewport& view) const {
  return Overlay(data, Rows(data), view);
}

Drawing SituationEditor::Overlay(const ForecastData& data,
                                 const std::vector<ObjectRow>& rows,
                                 const MapViewport& view) const {
  return DrawMapOverlay(data, data_, rows, view);
}

std::optional<MapCut> SituationEditor::Cut(const MapViewport& view) const {
  if (!data_.Map) {
    return std::nullopt;
  }
  return CutForView(mapWidth_, mapHeight_, view);
}

MapViewport SituationEditor::ReportView(const ForecastData& data, double width,
                                        double height) const {
  return FitViewToZone(data, data_, Rows(data), mapWidth_, mapHeight_, width,
                       height);
}

Drawing SituationEditor::MapPicture(const ForecastData& data,
                                    const MapViewport& view,
                                    std::string_view href, bool frame) const {
  std::optional<MapRaster> raster;
  if (const std::optional<MapCut> cut = Cut(view); cut && !href.empty()) {
    raster = MapRaster{*cut, std::string(href)};
  }
  return DrawMapView(data, data_, Rows(data), view, raster, frame);
}

}  // namespace sdyav
