#include "sdyav/situation_edit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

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

MapFrame SituationEditor::Frame() const {
  return data_.Map ? MapFrame(*data_.Map, data_.Source) : MapFrame();
}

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

std::string SituationEditor::Accept(double mapWidth, double mapHeight) {
  if (!held_) {
    return "Файл обстановки не прочитан";
  }
  try {
    CheckSituationImage(*held_, mapWidth, mapHeight);
  } catch (const SituationError& e) {
    held_.reset();
    return e.what();
  }
  data_ = std::move(*held_);
  held_.reset();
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
  data_.Map =
      SituationMap{std::move(image), {{0, 0}, {width, 0}}, width, std::nullopt};
  data_.Source = {width / 2, height / 2};
  mapWidth_ = width;
  mapHeight_ = height;
  // Objects placed on another map have no place on this one.
  std::erase_if(data_.Objects,
                [](const SituationObject& o) { return o.At.has_value(); });
}

std::string SituationEditor::ApplyWorldFile(std::string_view text,
                                            std::string_view name) {
  if (!data_.Map) {
    return "Сначала откройте карту";
  }
  try {
    const WorldFileMap m = ReadWorldFile(text, mapWidth_, mapHeight_, name);
    data_.Map->Scale = m.Scale;
    data_.Map->Metres = m.Metres;
    data_.Map->North = m.North;
  } catch (const SituationError& e) {
    return e.what();
  }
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
  data_.Map->Scale = line;
  data_.Map->Metres = metres;
  return true;
}

bool SituationEditor::SetNorth(PixelLine line) {
  if (!IsLine(line)) {
    return false;
  }
  data_.Map->North = line;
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
  data_.Objects.push_back({std::string(trimmed), p, 0, 0});
  return true;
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
  data_.Objects.push_back(
      {std::string(trimmed), std::nullopt, distance + 0.0, azimuth + 0.0});
  return true;
}

SituationObject* SituationEditor::Object(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= data_.Objects.size()) {
    return nullptr;
  }
  return &data_.Objects[static_cast<std::size_t>(index)];
}

bool SituationEditor::CellEditable(const ObjectRow& row, int column) const {
  if (row.Index == kMainObjectIndex) {
    // Its distance is the main window's, its azimuth the wind's axis.
    return column == static_cast<int>(ObjectColumn::Name);
  }
  if (row.Index < 0 ||
      static_cast<std::size_t>(row.Index) >= data_.Objects.size()) {
    return false;
  }
  // A placed object's distance and azimuth are where it stands on the map.
  const bool typed = !data_.Objects[static_cast<std::size_t>(row.Index)].At;
  return column == static_cast<int>(ObjectColumn::Name) ||
         (typed && (column == static_cast<int>(ObjectColumn::Distance) ||
                    column == static_cast<int>(ObjectColumn::Azimuth)));
}

bool SituationEditor::EditCell(int index, int column, std::string_view text) {
  ObjectRow row;
  row.Index = index;
  if (!CellEditable(row, column)) {
    return false;
  }
  if (column == static_cast<int>(ObjectColumn::Name)) {
    return Rename(index, text);
  }
  SituationObject* o = Object(index);
  const std::optional<double> v = ReadTypedNumber(text);
  if (column == static_cast<int>(ObjectColumn::Distance)) {
    if (!v || !IsDistance(*v)) {
      return false;
    }
    o->Distance = *v + 0.0;  // never a "-0" in the file
    return true;
  }
  if (!v || !IsAzimuth(*v)) {
    return false;
  }
  o->Azimuth = *v + 0.0;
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
  view.Headings = ObjectsTableHeadings(clock);
  view.Rows.reserve(rows.size());
  for (const ObjectRow& row : rows) {
    ObjectsTableRow r;
    r.Row = row;
    r.Cells = ObjectsTableCells(row, clock);
    for (std::size_t c = 0; c < r.Cells.size(); ++c) {
      r.Editable.push_back(CellEditable(row, static_cast<int>(c)));
    }
    view.Rows.push_back(std::move(r));
  }
  view.Text = ObjectsTableText(rows, clock);
  view.InReport = ReportHasObjects(rows);
  return view;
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
