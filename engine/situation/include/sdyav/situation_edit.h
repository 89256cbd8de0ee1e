// The situation as the user changes it, in the zone window and the page
// alike: opening a file and a map with its calibration, the scale, north and
// source set by clicks or the source and objects by their coordinates, the wind
// turned by its axis, objects placed, typed, edited, renamed and removed, the
// table of them and the pictures with them on. The front ends read files and
// images and show what this gives; every rule of what may change and how is
// here.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sdyav/calibration.h"
#include "sdyav/drawing.h"
#include "sdyav/forecast_data.h"
#include "sdyav/geo_export.h"
#include "sdyav/geo_import.h"
#include "sdyav/map_frame.h"
#include "sdyav/map_geometry.h"
#include "sdyav/map_overlay.h"
#include "sdyav/map_view.h"
#include "sdyav/objects_table.h"
#include "sdyav/situation.h"
#include "sdyav/zone_drawing.h"

namespace sdyav {

// The columns of the objects table: the name, distance and azimuth, and
// where the source has coordinates the objects' (all four may be edited),
// then the forecast's.
enum class ObjectColumn {
  Name,
  Distance,
  Azimuth,
  Coordinates,
  Verdict,
  Arrival,
  HarmEnd,
  Clock,
  HarmEndClock
};
// The table's columns in order: Coordinates only where there are
// coordinates, Clock only with clock times.
std::vector<ObjectColumn> ObjectsTableColumns(bool withClock,
                                              bool withCoordinates);

// The metres a scale line may stand for.
inline constexpr double kScaleMinMetres = 0.001;
inline constexpr double kScaleMaxMetres = 1e7;
// The metres offered for a scale line.
inline constexpr double kScaleOfferedMetres = 1000;

// A number as the user types it: a point or a comma before the fraction,
// blanks round it; nothing for any other text.
std::optional<double> ReadTypedNumber(std::string_view text);

// The world files that may lie beside a map, in the order they are looked
// for: plan.png gives plan.pgw, plan.PGW, plan.wld, plan.WLD.
std::vector<std::string> WorldFileNames(std::string_view mapFileName);
// The extensions of a world file, and whether a file's name has one of
// them, in any case.
std::span<const std::string_view> WorldFileExtensions();
bool IsWorldFileName(std::string_view name);

// One row of the objects table as shown: its cells in the headings' order,
// which of them may be edited, and where to change it.
struct ObjectsTableRow {
  ObjectRow Row;
  std::vector<std::string> Cells;
  std::vector<bool> Editable;
};

struct ObjectsTableView {
  std::vector<std::string> Headings;
  std::vector<ObjectColumn> Columns;  // what each heading's column is
  std::vector<ObjectsTableRow> Rows;
  std::string Text;       // as copied: the headings and rows between tabs
  bool InReport = false;  // the report carries the table
};

// A cell of the objects table by its row and column as shown.
struct TableCell {
  int Row = 0;
  int Column = 0;
  bool operator==(const TableCell&) const = default;
};
// Where Tab (forward) or Shift+Tab goes from a cell, as in a spreadsheet:
// the next cell that may be edited in the order of reading, the row's
// first after the last of the row before; none past the table's last
// (first), and the keyboard then leaves the table.
std::optional<TableCell> NextEditableCell(const ObjectsTableView& table,
                                          TableCell from, bool forward);
// The row that shows an object (kMainObjectIndex: the main one); none.
std::optional<int> RowOfObject(const ObjectsTableView& table, int index);

// The situation for a GIS as a file's bytes, or why there are none.
struct GeoExportFile {
  std::string Bytes;
  std::string Problem;  // empty when there are bytes
};

// The keyboard's point on the map, where a map tool takes its click from:
// the arrows move it a step at a time, the step a length on the ground
// from the ladder 0.1, 0.2, 0.5, 1, 2, 5, 10 ... 500 000 m.
inline constexpr double kCursorMinStep = 0.1;
inline constexpr double kCursorMaxStep = 500000;
// The step to start with: the ladder's next to about ten pixels of the
// view, at zoom view pixels an image pixel.
double CursorStartStep(double metresPerPixel, double zoom);
// The ladder's next step up (change > 0) or down, within its ends.
double CursorStep(double step, int change);
// "10 м", "0,5 м", "2 км" is "2000 м": the step as the hint shows it.
std::string CursorStepText(double step);

// A point a distance and azimuth may be counted from to place the source.
struct SourceOrigin {
  std::string Name;
  PixelPoint At;
};

class SituationEditor {
 public:
  SituationEditor() = default;

  const Situation& Data() const { return data_; }
  bool HasMap() const { return data_.Map.has_value(); }
  // The map's size in pixels; 0 without a map.
  double MapWidth() const { return mapWidth_; }
  double MapHeight() const { return mapHeight_; }
  MapFrame Frame() const;

  // A situation file, in two steps: its text read and held, then taken
  // with the size of the map it names once the front end has read that.
  // The refusal's message, else empty; a refused file changes nothing.
  std::string Read(std::string_view text);
  // The map the held file names (a path relative to the file, or a data:
  // URL); none without a map or a file held.
  std::optional<std::string> HeldImage() const;
  // Whether the held file gives its map no scale of its own, so that the
  // calibration beside its image is to: the front end then reads the files
  // of CalibrationFileNames(image) it finds and passes them to Accept.
  bool HeldNeedsCalibration() const;
  // The source given by coordinates is placed on the map, and what was
  // read of the calibration is then CalibrationNote().
  std::string Accept(double mapWidth, double mapHeight,
                     const std::vector<CalibrationFile>& beside = {});
  // The held file taken as it stands, its map's image unread: what a tool
  // that shows no map evaluates (sdyav-batch). Positions on the map are
  // taken as the file gives them, unchecked against the image; a map whose
  // calibration is beside its image is refused, as that is read with it.
  std::string AcceptWithoutImage();
  // The held file's map could not be read, for this reason: its message,
  // and the file is dropped.
  std::string RefuseHeldMap(std::string_view problem);
  // After Accept, Data() has the file's inputs and report details, for the
  // front end to set in its own fields, which hold them from then on.

  // The file's text: the situation with the main window's inputs and the
  // report's details as they are at the moment of writing, the map's image
  // given as it is to be written (by default as it was opened).
  std::string FileText(const SituationInputs& inputs,
                       const ReportDetails& details) const;
  std::string FileText(const SituationInputs& inputs,
                       const ReportDetails& details,
                       std::string_view image) const;

  // A map of width x height pixels named image: a metre a pixel, north up,
  // the source at its centre, and objects placed on another map gone.
  void SetMap(std::string image, double width, double height);
  // A world file's scale and north for the map: the refusal's message
  // (the map stays as it was), else empty.
  std::string ApplyWorldFile(std::string_view text, std::string_view name);
  // The calibration among the files found beside the map (ReadCalibration):
  // its georeference, or a world file's scale and north. The refusal's
  // message (the map stays as it was), else empty; with a note of what was
  // read in CalibrationNote(). Objects placed by the old calibration's
  // pixels stay where they are on the image.
  std::string ApplyCalibration(const std::vector<CalibrationFile>& files);
  // What the last calibration taken says for the user: its projection, its
  // points' residual, degrees read without a .prj; empty for none, or for a
  // world file in metres.
  const std::string& CalibrationNote() const { return note_; }

  // Whether a click falls on the map: only there can anything be placed.
  bool OnMap(PixelPoint p) const;
  // Whether two clicks make a line: two points of the map apart.
  bool IsLine(PixelLine line) const;
  // Each true when taken; false, and nothing changed, when refused.
  bool SetScale(PixelLine line, double metres);
  bool SetNorth(PixelLine line);
  bool SetSource(PixelPoint p);
  // Refused too with kSituationMaxObjects objects there, or a name longer
  // than kObjectNameMaxCharacters.
  bool AddObjectAt(std::string_view name, PixelPoint p);

  // The source's coordinates, from the map's georeference or as typed;
  // none where it has none.
  std::optional<GeoPoint> SourceCoordinates() const;
  // The source at coordinates: on a map with a georeference it moves there
  // (refused off the map); else they are kept as typed, and the objects
  // given by coordinates are placed from them.
  bool SetSourceCoordinates(GeoPoint wgs84);
  // The same from the text typed (ReadTypedCoordinates); empty text takes
  // typed coordinates away (objects given by them keep their distance and
  // azimuth).
  bool SetSourceCoordinates(std::string_view text);
  // An object at coordinates, refused where the source has none, and as
  // AddObjectAt refuses names and one more object.
  bool AddObjectAtCoordinates(std::string_view name, GeoPoint wgs84);
  // Objects from a GIS (geo_import.h) read from the file named so, each at
  // its coordinates, those without a name numbered as "Добавить объект"
  // numbers them: all of them or none. Refused where the source has no
  // coordinates, where they would be more than kSituationMaxObjects, or a
  // name NameProblem() refuses. The refusal's message, else empty, and
  // note says what was added.
  std::string AddPlaces(const ImportedPlaces& places, std::string_view file,
                        std::string* note = nullptr);
  // What the status line says of a point of the map: its latitude and
  // longitude, and on a Pulkovo 1942 map its Gauss–Krüger grid
  // ("55,75123° с. ш., 37,61777° в. д. · СК-42, зона 7: X 6181699,
  // Y 7413345"); empty where there are no coordinates.
  std::string PointerText(PixelPoint p) const;
  // The status line's text while the pointer is not on the map: the
  // source's coordinates and what the calibration said; empty for a plan
  // without coordinates.
  std::string StatusText() const;

  // The keyboard's point moved by whole steps (dx right, dy down, in the
  // image's axes) of step metres on the ground, kept on the map.
  PixelPoint MoveCursor(PixelPoint at, int dx, int dy, double step) const;
  // Where the source may be counted from by distance and azimuth: where it
  // stands now, then every object placed on the map; none without a map.
  std::vector<SourceOrigin> SourceOrigins() const;
  // The source a distance (m) and an azimuth (degrees) from a point; false,
  // and nothing changed, when that is off the map or the figures are no
  // distance and azimuth.
  bool SetSourceFrom(PixelPoint from, double distance, double azimuth);

  void SetWindFrom(int azimuth);  // any azimuth, brought into 0 to 359
  // The zone's axis dragged to a point of the map: the wind then blows from
  // the other side. True when that turned it.
  bool TurnAxisTo(PixelPoint p);
  // Where the axis may be taken to turn it, in the map's pixels: from the
  // source to the zone's end, never shorter than 40 pixels; none without a
  // map.
  std::optional<PixelLine> AxisHandle(const ForecastData& data) const;

  // Why no object can be added, else empty: there are as many as a file
  // may hold.
  std::string AddObjectProblem() const;
  // Why an object cannot be named so, else empty: blank, or longer than
  // kObjectNameMaxCharacters.
  static std::string NameProblem(std::string_view name);

  // An object by distance and azimuth, 1000 m down the wind's axis; false
  // when AddObjectProblem() says why not.
  bool AddTypedObject();
  // One of these, refused as an edit of its cells would be.
  bool AddTypedObject(std::string_view name, double distance, double azimuth);
  // The index is the object's in Data().Objects, as ObjectRow::Index gives,
  // kMainObjectIndex for the main object, whose name alone may be edited.
  bool CellEditable(const ObjectRow& row, int column) const;
  // A cell's new text: a name NameProblem() takes, a distance of 0 or
  // more, an azimuth from 0 to below 360, coordinates as
  // ReadTypedCoordinates reads them (the object is then given by them),
  // only where the cell may be edited. The column is the table's as shown
  // (ObjectsTableColumns).
  bool EditCell(int index, int column, std::string_view text);
  bool Rename(int index, std::string_view name);
  bool Remove(int index);

  // The objects table of a forecast, with the clock times when the
  // accident's time of day (seconds after midnight) is known.
  std::vector<ObjectRow> Rows(
      const ForecastData& data,
      std::optional<int> accidentSeconds = std::nullopt) const;
  ObjectsTableView Table(const ForecastData& data,
                         std::optional<int> accidentSeconds) const;

  // The schematic picture with the north turned to the wind and the
  // objects on it.
  ZonePicture SchematicPicture(const ForecastData& data,
                               const ZonePictureOptions& options) const;
  void Decorate(ZonePicture& picture, const ForecastData& data) const;
  // What is drawn over a view of the map.
  Drawing Overlay(const ForecastData& data, const MapViewport& view) const;
  // The same two from the forecast's Rows() that the caller has already.
  void Decorate(ZonePicture& picture, const std::vector<ObjectRow>& rows) const;
  Drawing Overlay(const ForecastData& data, const std::vector<ObjectRow>& rows,
                  const MapViewport& view) const;
  // The situation for a GIS (geo_export.h) with the objects table of this
  // forecast: none without the source's coordinates, and Problem says why.
  GeoExportFile ExportGeo(GeoFormat format, const ForecastData& data,
                          std::optional<int> accidentSeconds) const;
  // The part of the map a view shows, for the front end to cut from its
  // image; none without a map or with none of it in view.
  std::optional<MapCut> Cut(const MapViewport& view) const;
  // The report's view of the map, round the source and the zone.
  MapViewport ReportView(const ForecastData& data, double width,
                         double height) const;
  // The view as one picture, the saved and printed one: the map's cut as
  // the front end encoded it (Href empty: none) under the overlay.
  Drawing MapPicture(const ForecastData& data, const MapViewport& view,
                     std::string_view href, bool frame) const;

 private:
  SituationObject* Object(int index);
  // Accept's, with the image's width and height where it was read.
  std::string Take(std::optional<std::pair<double, double>> image,
                   const std::vector<CalibrationFile>& beside);
  // The column's kind where the table shows coordinates or not.
  std::optional<ObjectColumn> ColumnAt(int column) const;
  bool Editable(const ObjectRow& row, std::optional<ObjectColumn> kind) const;
  // Objects given by coordinates where the source has none any more keep
  // the distance and azimuth they had in the frame before.
  void KeepByCoordinates(const MapFrame& before);

  Situation data_;
  std::string note_;
  double mapWidth_ = 0;
  double mapHeight_ = 0;
  std::optional<Situation> held_;
};

}  // namespace sdyav
