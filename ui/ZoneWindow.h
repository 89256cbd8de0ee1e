// The window "Схема зоны заражения": the zone of the current forecast,
// redrawn after every recalculation, and saved as PNG or SVG.
#pragma once

#include <QWidget>
#include <functional>

#include "sdyav/forecast_data.h"

class QPushButton;
class TSaveDialog;

// The current forecast; throws the conversion error of an empty field.
using ForecastSource = std::function<sdyav::ForecastData()>;

class ZoneView : public QWidget {
  Q_OBJECT
 public:
  ZoneView(ForecastSource source, QWidget* parent);
  QSize sizeHint() const override { return {680, 600}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ForecastSource source_;
};

class ZoneWindow : public QWidget {
  Q_OBJECT
 public:
  ZoneWindow(ForecastSource source, QWidget* parent);

  ZoneView* View() const { return view_; }
  QPushButton* SaveButton() const { return saveButton_; }
  // The picture the view shows, at its size, as PNG or SVG bytes.
  static QByteArray Picture(const sdyav::ForecastData& data, QSize size,
                            bool svg);
  void SaveImage();

 private:
  ForecastSource source_;
  ZoneView* view_;
  QPushButton* saveButton_;
  TSaveDialog* dialog_ = nullptr;  // built on the first save
};
