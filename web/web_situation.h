// The page's situation: the engine's editor of it, as the zone window has
// it, for the page's script. Every rule is the editor's; this only turns
// its answers into the script's values.
#pragma once

#include <emscripten/val.h>

#include <optional>
#include <string>
#include <vector>

#include "sdyav/forecast_data.h"
#include "sdyav/situation_edit.h"
#include "sdyav/zone_drawing.h"

class WebSituation {
 public:
  // A file's text: {error} when refused, else {image}: the map's data:
  // URL or path, null without a map; held until Accept or RefuseMap.
  emscripten::val Read(const std::string& text);
  // The held file taken, its map width × height pixels (0 without a map);
  // the refusal's message, else empty, and then nothing changed.
  std::string Accept(double width, double height);
  // The held file's map that cannot be shown, for this reason: the message.
  std::string RefuseMap(const std::string& problem);
  // The file's inputs, {choices: [position or null, ...], distance,
  // quantity}, a number field's digits or null where the file has none.
  emscripten::val Inputs() const;
  // The file's report details as the page keeps them, or null without.
  emscripten::val Details() const;

  // image: a data: URL, or what stands for it until the file is written.
  void SetMap(const std::string& image, double width, double height);
  // A world file's scale and north for the map just set; the refusal's
  // message, else empty, and then nothing changed.
  std::string ApplyWorldFile(const std::string& text, const std::string& name);
  // The calibration among the files chosen with the map, [{name, bytes}]
  // (bytes a Uint8Array, as the file is); the refusal's message, else
  // empty, and then nothing changed.
  std::string ApplyCalibration(const emscripten::val& files);
  // What the status line says: of a point of the map under the pointer,
  // else of the source and the calibration; empty without coordinates.
  std::string PointerText(double x, double y) const;
  std::string StatusText() const { return editor_.StatusText(); }
  // The source's coordinates as shown, empty without; and set from the
  // text typed, true when taken.
  std::string SourceCoordinatesText() const;
  bool SetSourceCoordinates(const std::string& text);
  bool HasMap() const { return editor_.HasMap(); }
  int WindFrom() const { return editor_.Data().WindFrom; }
  void SetWindFrom(int azimuth) { editor_.SetWindFrom(azimuth); }
  bool OnMap(double x, double y) const { return editor_.OnMap({x, y}); }
  // Each true when taken, as the editor's.
  bool SetSource(double x, double y);
  bool IsLine(double x1, double y1, double x2, double y2) const;
  // metres as typed.
  bool SetScale(double x1, double y1, double x2, double y2,
                const std::string& metres);
  bool SetNorth(double x1, double y1, double x2, double y2);
  std::string AddObjectAt(const std::string& name, double x, double y);
  // Why no object can be added, else empty.
  std::string AddObjectProblem() const { return editor_.AddObjectProblem(); }
  // Each the reason it was refused for, when it is worth telling (the
  // objects a file holds, a name too long), else empty.
  std::string AddNewObject();
  std::string EditCell(int index, int column, const std::string& text);
  // The source's point of the map, {x, y}.
  emscripten::val Source() const;
  // The keyboard's point moved by whole steps of step metres, {x, y}; the
  // step to start with at zoom screen pixels an image pixel.
  emscripten::val MoveCursor(double x, double y, int dx, int dy,
                             double step) const;
  double CursorStartStep(double zoom) const;
  // [{name, x, y}]: where the source may be counted from.
  emscripten::val SourceOrigins() const;
  // The source a distance and azimuth, as typed, from a point; as the
  // editor's.
  bool SetSourceFrom(double x, double y, const std::string& distance,
                     const std::string& azimuth);
  int ObjectCount() const {
    return static_cast<int>(editor_.Data().Objects.size());
  }
  bool RemoveObject(int index) { return editor_.Remove(index); }
  // Objects from a GIS file's bytes (a Uint8Array) named name, all or
  // none: {note} of what was added, or {error}.
  emscripten::val AddPlaces(const emscripten::val& bytes,
                            const std::string& name);
  // The axis dragged to a point of the map; true when the wind turned.
  bool TurnAxisTo(double x, double y);

  // {headings, rows: [{cells, editable, index, colour}], text, inReport,
  // title} of the forecast; inReport when the report carries the table,
  // under title; colour the name's, "" for none.
  emscripten::val Table(const sdyav::ForecastData& data,
                        std::optional<int> accidentSeconds) const;
  // The part of the map a view of it shows, {x, y, width, height,
  // pixelWidth, pixelHeight}, for the page to cut from its image; null
  // without a map or with none of it in view.
  emscripten::val Cut(double zoom, double originX, double originY, double width,
                      double height) const;
  // The report's view of the map, {zoom, x, y}: round the source and the
  // zone.
  emscripten::val ReportView(const sdyav::ForecastData& data, double width,
                             double height) const;

  const sdyav::SituationEditor& Editor() const { return editor_; }

 private:
  sdyav::SituationEditor editor_;
};
