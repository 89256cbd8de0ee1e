// The window "Схема зоны заражения": the zone of the current forecast,
// redrawn after every recalculation, and saved as PNG or SVG.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "sdyav/forecast_data.h"
#include "sdyav/map_overlay.h"
#include "sdyav/situation.h"
#include "sdyav/zone_drawing.h"

class QBoxLayout;
class QPushButton;
class MapView;
class QLabel;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class SituationModel;
class TSaveDialog;
namespace sdyav {
struct SituationFacility;
}

// The current forecast; throws the conversion error of an empty field.
using ForecastSource = std::function<sdyav::ForecastData()>;

class ZoneView : public QWidget {
  Q_OBJECT
 public:
  ZoneView(ForecastSource source, QWidget* parent);
  QSize sizeHint() const override { return {680, 600}; }
  // The picture last painted, with the layout it was drawn from; none while
  // a field does not convert.
  const std::optional<sdyav::ZonePicture>& Painted() const { return painted_; }
  // What the picture last painted says, for a screen reader: its texts in
  // the order drawn (the labels, the legend, the lines, the verdict), or the
  // message shown instead of a picture.
  QString Description() const { return description_; }
  // What the situation adds to the picture before it is painted.
  using Decoration =
      std::function<void(sdyav::ZonePicture&, const sdyav::ForecastData&)>;
  void SetDecoration(Decoration decoration) {
    decoration_ = std::move(decoration);
  }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Describe(QString description);

  ForecastSource source_;
  std::optional<sdyav::ZonePicture> painted_;
  QString description_;
  Decoration decoration_;
};

class ZoneWindow : public QWidget {
  Q_OBJECT
 public:
  // Sets the main window's choices and quantity from a situation file.
  using FacilitySink = std::function<void(const sdyav::SituationFacility&)>;
  ZoneWindow(ForecastSource source, SituationModel* situation,
             FacilitySink facility, QWidget* parent);

  // The view and the table again, after any change of the forecast or the
  // situation.
  void Refresh();
  MapView* Map() const { return map_; }
  QSpinBox* Wind() const { return wind_; }
  QTableWidget* Objects() const { return objects_; }
  // The situation file: true when read (or written); a refusal shows its
  // message and changes nothing.
  bool OpenSituation(const QString& path);
  bool OpenMap(const QString& path);
  bool OpenSituationDialog();  // true when a file was opened
  void SaveSituationDialog();
  void OpenMapDialog();
  // What the next click on the map sets.
  enum class Pick {
    None,
    ScaleFrom,
    ScaleTo,
    NorthFrom,
    NorthTo,
    Source,
    Object
  };
  void StartPick(Pick pick);
  // The metres between the two scale points; asked for after the second.
  std::function<double(bool* ok)> AskMetres;
  std::function<QString(bool* ok)> AskName;
  // The accident's time of day in seconds, when the report details give it:
  // the table then has the clock time of each arrival.
  std::function<std::optional<int>()> AccidentSeconds;

  ZoneView* View() const { return view_; }
  QPushButton* SaveButton() const { return saveButton_; }
  // The picture the view shows, with the situation's north and objects, at
  // its size, as PNG or SVG bytes: the SVG is the engine's, byte for byte
  // the page's.
  static QByteArray Picture(const sdyav::ForecastData& data, QSize size,
                            bool svg, const SituationModel& situation);
  // With a map open, the SVG of a view of it: the map's part, the zone and
  // the objects over it; empty when the map's part cannot be encoded.
  static QByteArray MapSvg(const sdyav::ForecastData& data,
                           const SituationModel& situation,
                           const sdyav::MapViewport& view);
  // The view of the map as it is shown, what the saved PNG holds.
  sdyav::MapViewport MapShown() const;
  void SaveImage();
  // The tool row in two rows and the objects table under the picture, for
  // a screen with no room for the window at its full width.
  void SetCompact(bool compact);
  bool Compact() const;

 private:
  ForecastSource source_;
  ZoneView* view_;
  QPushButton* saveButton_;
  TSaveDialog* dialog_ = nullptr;  // built on the first save
  void SetMapAxis();
  void MapClicked(QPointF at);
  void AxisDragged(QPointF at);
  void TableEdited(int row, int column);
  void AddTypedObject();
  void RemoveObject();
  void ShowMessage(const QString& text);

  SituationModel* situation_;
  FacilitySink facility_;
  QStackedWidget* stack_;
  QBoxLayout* tools_;
  QBoxLayout* middle_;
  std::vector<QPushButton*> mapButtons_;
  MapView* map_;
  QSpinBox* wind_;
  QTableWidget* objects_;
  QLabel* hint_;
  TSaveDialog* situationDialog_ = nullptr;
  Pick pick_ = Pick::None;
  sdyav::PixelPoint pickFrom_;
  bool filling_ = false;  // the table being rewritten, not edited
};
