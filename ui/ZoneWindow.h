// The window "Схема зоны заражения": the zone of the forecast the main
// window pushes to it, drawn again after every change, over the map when
// one is open; the situation's tools and objects table beside it; the
// picture saved as PNG or SVG. The pieces are the view (ZoneView.h and
// MapView.h), the table's model (ObjectsModel.h), the map's tools
// (MapTools.h) and the picture's export (ZoneExport.h).
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "MapTools.h"
#include "ObjectsView.h"
#include "SafeSave.h"
#include "ShownForecast.h"
#include "ZoneView.h"
#include "sdyav/map_view.h"
#include "sdyav/objects_table.h"

class QBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableView;
class MapView;
class ObjectsModel;
class SituationModel;
class TSaveDialog;
namespace sdyav {
struct Situation;
struct SituationInputs;
struct ReportDetails;
}  // namespace sdyav

class ZoneWindow : public QWidget {
  Q_OBJECT
 public:
  // What the situation file keeps beyond this window's own: the main
  // window's inputs and the report's details, as they are when it is
  // written, and set from a file opened.
  struct Outside {
    std::function<sdyav::SituationInputs()> Inputs;
    std::function<sdyav::ReportDetails()> Details;
    // The file's inputs and details, those it gives, set in the main
    // window and the reports; the forecast is then told once.
    std::function<void(const sdyav::Situation&)> Opened;
  };
  // Opens on the forecast of now, at the size it asks for with it.
  ZoneWindow(SituationModel* situation, ShownForecast forecast, Outside outside,
             QWidget* parent);
  ~ZoneWindow() override;

  // The main window's forecast after a change: kept, and shown at once
  // while the window is.
  void SetForecast(const ShownForecast& forecast);
  // The view and the table again from the kept forecast, after any change
  // of the situation or of the details the table shows.
  void Refresh();

  MapView* Map() const { return map_; }
  QSpinBox* Wind() const { return wind_; }
  QTableView* Objects() const { return objects_; }
  ObjectsModel* ObjectsTable() const { return model_; }
  ZoneView* View() const { return view_; }
  QPushButton* SaveButton() const { return saveButton_; }

  // The situation file: true when read (or written); a refusal shows its
  // message and changes nothing.
  bool OpenSituation(const QString& path);
  bool OpenMap(const QString& path);
  bool OpenSituationDialog();  // true when a file was opened
  void SaveSituationDialog();
  void OpenMapDialog();
  // The situation for a GIS: a file of the kind its name's extension says
  // (KML, GeoJSON, GPX), and the dialog that asks for it; without the
  // source's coordinates the reason is shown and nothing asked.
  safesave::Result ExportGeo(const QString& path);
  void ExportGeoDialog();
  // Objects from a GIS file, all or none: true when added; a refusal shows
  // its message and changes nothing.
  bool ImportObjects(const QString& path);
  void ImportObjectsDialog();
  // The map tool the next clicks on the map go to.
  void StartTool(MapToolKind kind);
  // What the tools ask: the metres between the two scale points, asked for
  // after the second, and an object's name.
  std::function<double(bool* ok)> AskMetres;
  std::function<QString(bool* ok)> AskName;
  // The source's coordinates, the ones it has offered.
  std::function<QString(const QString& now, bool* ok)> AskCoordinates;
  // The accident's time of day in seconds, when the report details give it:
  // the table then has the clock time of each arrival.
  std::function<std::optional<int>()> AccidentSeconds;

  // The view of the map as it is shown, what the saved PNG holds.
  sdyav::MapViewport MapShown() const;
  void SaveImage();
  // The tool row in two rows and the objects table under the picture, for
  // a screen with no room for the window at its full width.
  void SetCompact(bool compact);
  bool Compact() const;

 private:
  void SetMapAxis();
  void ShowHint();
  // The source a distance and azimuth from a point, asked for.
  void SourceFromDialog();
  void MapClicked(QPointF at);
  void AxisDragged(QPointF at);
  void AddTypedObject();
  void RemoveObject();
  void TypeSourceCoordinates();
  // The status line without the pointer on the map: the source's
  // coordinates and what the map's calibration said.
  void ShowStatus();
  void ShowMessage(const QString& text);

  SituationModel* situation_;
  Outside outside_;
  ShownForecast forecast_;
  // The objects of the kept forecast, as the table shows them: what the
  // pictures draw.
  std::vector<sdyav::ObjectRow> rows_;
  ZoneView* view_;
  MapView* map_;
  QStackedWidget* stack_;
  QPushButton* saveButton_;
  TSaveDialog* dialog_ = nullptr;  // built on the first save
  QBoxLayout* tools_;
  QBoxLayout* middle_;
  QBoxLayout* buttons_;
  std::vector<QPushButton*> mapButtons_;
  QSpinBox* wind_;
  ObjectsModel* model_;
  ObjectsView* objects_;
  QLabel* hint_;
  QLabel* keys_;      // the keys while the map has the keyboard
  double step_ = 10;  // the keyboard's step on the map, m
  QLabel* status_;
  TSaveDialog* situationDialog_ = nullptr;
  TSaveDialog* geoDialog_ = nullptr;
  std::unique_ptr<MapTool> tool_;
  bool opening_ = false;  // a situation file being opened
};
