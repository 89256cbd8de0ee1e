// The zone window's schematic picture: the zone of the forecast it is
// given, with what the situation adds, drawn at the view's size.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "ShownForecast.h"
#include "sdyav/zone_drawing.h"

class ZoneView : public QWidget {
  Q_OBJECT
 public:
  explicit ZoneView(QWidget* parent);
  QSize sizeHint() const override { return {680, 600}; }

  // What is drawn from now on.
  void SetForecast(const ShownForecast& forecast);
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

  ShownForecast forecast_;
  std::optional<sdyav::ZonePicture> painted_;
  QString description_;
  Decoration decoration_;
};
