// The page's situation: the engine's situation file, map and objects
// table, as the zone window has them, for the page's script.
#pragma once

#include <emscripten/val.h>

#include <optional>
#include <string>
#include <vector>

#include "sdyav/forecast_data.h"
#include "sdyav/objects_table.h"
#include "sdyav/situation.h"
#include "sdyav/zone_drawing.h"

class WebSituation {
 public:
  // A file's text: {error} when refused, else {image}: the map's data:
  // URL or path, null without a map; held until Accept.
  emscripten::val Read(const std::string& text);
  // The held file taken, its map width × height pixels (0 without a map);
  // the refusal's message, else empty, and then nothing changed.
  std::string Accept(double width, double height);
  // The file's facility: {substance, storage, quantity} positions, or null.
  emscripten::val Facility() const;
  std::string Text() const;

  void SetMap(const std::string& dataUrl, double width, double height);
  // A world file's scale and north for the map just set; the refusal's
  // message, else empty, and then nothing changed.
  std::string ApplyWorldFile(const std::string& text, const std::string& name);
  bool HasMap() const { return data_.Map.has_value(); }
  std::string Image() const { return data_.Map ? data_.Map->Image : ""; }
  int WindFrom() const { return data_.WindFrom; }
  void SetWindFrom(int azimuth);
  void SetSource(double x, double y);
  void SetScale(double x1, double y1, double x2, double y2, double metres);
  void SetNorth(double x1, double y1, double x2, double y2);
  void AddObjectAt(const std::string& name, double x, double y);
  void AddObject(const std::string& name, double distance, double azimuth);
  void AddNewObject();
  // False when the distance or azimuth is none: nothing changes.
  bool EditObject(int index, const std::string& name, double distance,
                  double azimuth);
  void RemoveObject(int index);

  // {headings, rows: [{cells, index, verdict}], text, inReport, title} of
  // the forecast; inReport when the report carries the table, under title.
  emscripten::val Table(const sdyav::ForecastData& data,
                        std::optional<int> accidentSeconds) const;
  // The overlay of a view of the map, and the schematic picture with the
  // situation on it, as the window draws them.
  sdyav::Drawing Overlay(const sdyav::ForecastData& data, double zoom,
                         double originX, double originY, double width,
                         double height) const;
  void Decorate(sdyav::ZonePicture& picture,
                const sdyav::ForecastData& data) const;
  // The part of the map a view of it shows, {x, y, width, height,
  // pixelWidth, pixelHeight}, for the page to cut from its image; null
  // without a map or with none of it in view.
  emscripten::val Cut(double zoom, double originX, double originY, double width,
                      double height) const;
  // The report's view of the map, {zoom, x, y}: round the source and the
  // zone.
  emscripten::val ReportView(const sdyav::ForecastData& data, double width,
                             double height) const;
  // The view as one picture, the map's cut as the page encoded it (href,
  // a data: URL; empty: none), as the window saves and prints it.
  sdyav::Drawing MapView(const sdyav::ForecastData& data, double zoom,
                         double originX, double originY, double width,
                         double height, const std::string& href,
                         bool frame) const;
  // The wind's direction that turns the axis towards this map pixel, as
  // when the axis is dragged there.
  int WindFromPoint(double x, double y) const;

  std::vector<sdyav::ObjectRow> Rows(
      const sdyav::ForecastData& data,
      std::optional<int> accidentSeconds = std::nullopt) const;

 private:
  sdyav::Situation data_;
  std::optional<sdyav::Situation> held_;
  double mapWidth_ = 0;
  double mapHeight_ = 0;
};
