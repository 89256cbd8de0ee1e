#include "web_situation.h"

#include <cmath>
#include <optional>

#include "sdyav/map_frame.h"
#include "sdyav/map_overlay.h"
#include "sdyav/map_view.h"
#include "sdyav/schematic_situation.h"
#include "sdyav/world_file.h"

using emscripten::val;

val WebSituation::Read(const std::string& text) {
  val out = val::object();
  try {
    held_ = sdyav::ReadSituation(text);
    out.set("image", held_->Map ? val(held_->Map->Image) : val::null());
  } catch (const sdyav::SituationError& e) {
    held_.reset();
    out.set("error", std::string(e.what()));
  }
  return out;
}

std::string WebSituation::Accept(double width, double height) {
  if (!held_) {
    return "Файл обстановки не прочитан";
  }
  try {
    if (held_->Map) {
      sdyav::CheckSituationImage(*held_, width, height);
    }
  } catch (const sdyav::SituationError& e) {
    held_.reset();
    return e.what();
  }
  data_ = std::move(*held_);
  held_.reset();
  mapWidth_ = width;
  mapHeight_ = height;
  return {};
}

val WebSituation::Facility() const {
  if (!data_.Facility) {
    return val::null();
  }
  val out = val::object();
  out.set("substance", data_.Facility->Substance);
  out.set("storage", data_.Facility->Storage);
  out.set("quantity", data_.Facility->Quantity);
  return out;
}

std::string WebSituation::Text() const { return sdyav::WriteSituation(data_); }

void WebSituation::SetMap(const std::string& dataUrl, double width,
                          double height) {
  data_.Map =
      sdyav::SituationMap{dataUrl, {{0, 0}, {width, 0}}, width, std::nullopt};
  data_.Source = {width / 2, height / 2};
  mapWidth_ = width;
  mapHeight_ = height;
  std::erase_if(data_.Objects, [](const sdyav::SituationObject& o) {
    return o.At.has_value();
  });
}

std::string WebSituation::ApplyWorldFile(const std::string& text,
                                         const std::string& name) {
  if (!data_.Map) {
    return "Сначала откройте карту";
  }
  try {
    const sdyav::WorldFileMap m =
        sdyav::ReadWorldFile(text, mapWidth_, mapHeight_, name);
    data_.Map->Scale = m.Scale;
    data_.Map->Metres = m.Metres;
    data_.Map->North = m.North;
  } catch (const sdyav::SituationError& e) {
    return e.what();
  }
  return {};
}

void WebSituation::SetWindFrom(int azimuth) {
  data_.WindFrom = sdyav::NormalAzimuth(azimuth);
}

void WebSituation::SetSource(double x, double y) { data_.Source = {x, y}; }

void WebSituation::SetScale(double x1, double y1, double x2, double y2,
                            double metres) {
  if (data_.Map && metres > 0 && (x1 != x2 || y1 != y2)) {
    data_.Map->Scale = {{x1, y1}, {x2, y2}};
    data_.Map->Metres = metres;
  }
}

void WebSituation::SetNorth(double x1, double y1, double x2, double y2) {
  if (data_.Map && (x1 != x2 || y1 != y2)) {
    data_.Map->North = sdyav::PixelLine{{x1, y1}, {x2, y2}};
  }
}

void WebSituation::AddObjectAt(const std::string& name, double x, double y) {
  if (data_.Map && !name.empty()) {
    data_.Objects.push_back({name, sdyav::PixelPoint{x, y}, 0, 0});
  }
}

void WebSituation::AddObject(const std::string& name, double distance,
                             double azimuth) {
  data_.Objects.push_back({name, std::nullopt, distance, azimuth});
}

void WebSituation::AddNewObject() {
  data_.Objects.push_back(sdyav::NewTypedObject(data_));
}

bool WebSituation::EditObject(int index, const std::string& name,
                              double distance, double azimuth) {
  if (index < 0 || static_cast<std::size_t>(index) >= data_.Objects.size() ||
      name.empty()) {
    return false;
  }
  sdyav::SituationObject& o = data_.Objects[static_cast<std::size_t>(index)];
  if (!o.At && !(distance >= 0 && std::isfinite(distance) && azimuth >= 0 &&
                 azimuth < 360)) {
    return false;
  }
  o.Name = name;
  if (!o.At) {
    o.Distance = distance;
    o.Azimuth = azimuth;
  }
  return true;
}

void WebSituation::RemoveObject(int index) {
  if (index >= 0 && static_cast<std::size_t>(index) < data_.Objects.size()) {
    data_.Objects.erase(data_.Objects.begin() + index);
  }
}

val WebSituation::Table(const sdyav::ForecastData& d,
                        std::optional<int> accidentSeconds) const {
  const std::vector<sdyav::ObjectRow> rows = Rows(d, accidentSeconds);
  const bool clock = accidentSeconds.has_value();
  val out = val::object();
  val headings = val::array();
  for (const std::string& h : sdyav::ObjectsTableHeadings(clock)) {
    headings.call<void>("push", h);
  }
  out.set("headings", headings);
  val list = val::array();
  for (const sdyav::ObjectRow& row : rows) {
    val r = val::object();
    val cells = val::array();
    for (const std::string& c : sdyav::ObjectsTableCells(row, clock)) {
      cells.call<void>("push", c);
    }
    r.set("cells", cells);
    r.set("index", row.Index);
    r.set("typed", row.Index >= 0 &&
                       !data_.Objects[static_cast<std::size_t>(row.Index)].At);
    r.set("verdict", static_cast<int>(row.Place.Verdict));
    list.call<void>("push", r);
  }
  out.set("rows", list);
  out.set("text", sdyav::ObjectsTableText(rows, clock));
  out.set("inReport", sdyav::ReportHasObjects(rows));
  out.set("title", std::string(sdyav::kObjectsTableTitle));
  return out;
}

int WebSituation::WindFromPoint(double x, double y) const {
  if (!data_.Map) {
    return data_.WindFrom;
  }
  const sdyav::MapPoint g =
      sdyav::MapFrame(*data_.Map, data_.Source).ToGround({x, y});
  if (g.East == 0 && g.North == 0) {
    return data_.WindFrom;
  }
  return sdyav::NormalAzimuth(
      static_cast<int>(std::lround(sdyav::AzimuthOf(g))) + 180);
}

std::vector<sdyav::ObjectRow> WebSituation::Rows(
    const sdyav::ForecastData& d, std::optional<int> accidentSeconds) const {
  const sdyav::MapFrame frame =
      data_.Map ? sdyav::MapFrame(*data_.Map, data_.Source) : sdyav::MapFrame();
  return sdyav::BuildObjectsTable(d, sdyav::ZoneGeometry(d, data_.WindFrom),
                                  data_.Objects, frame, accidentSeconds);
}

sdyav::Drawing WebSituation::Overlay(const sdyav::ForecastData& d, double zoom,
                                     double originX, double originY,
                                     double width, double height) const {
  return sdyav::DrawMapOverlay(d, data_, Rows(d),
                               {zoom, {originX, originY}, width, height});
}

void WebSituation::Decorate(sdyav::ZonePicture& picture,
                            const sdyav::ForecastData& d) const {
  sdyav::AddSchematicSituation(picture, Rows(d), data_.WindFrom);
}

val WebSituation::Cut(double zoom, double originX, double originY, double width,
                      double height) const {
  const std::optional<sdyav::MapCut> cut =
      data_.Map ? sdyav::CutForView(mapWidth_, mapHeight_,
                                    {zoom, {originX, originY}, width, height})
                : std::nullopt;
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
  const sdyav::MapViewport v =
      sdyav::FitViewToZone(d, data_, mapWidth_, mapHeight_, width, height);
  val out = val::object();
  out.set("zoom", v.Zoom);
  out.set("x", v.Origin.X);
  out.set("y", v.Origin.Y);
  return out;
}

sdyav::Drawing WebSituation::MapView(const sdyav::ForecastData& d, double zoom,
                                     double originX, double originY,
                                     double width, double height,
                                     const std::string& href,
                                     bool frame) const {
  const sdyav::MapViewport view{zoom, {originX, originY}, width, height};
  std::optional<sdyav::MapRaster> raster;
  if (const std::optional<sdyav::MapCut> cut =
          sdyav::CutForView(mapWidth_, mapHeight_, view);
      cut && !href.empty()) {
    raster = sdyav::MapRaster{*cut, href};
  }
  return sdyav::DrawMapView(d, data_, Rows(d), view, raster, frame);
}
