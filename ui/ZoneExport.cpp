#include "ZoneExport.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "SituationModel.h"
#include "ZonePicture.h"
#include "sdyav/svg.h"

QByteArray SchematicPictureBytes(const sdyav::ForecastData& data, QSize size,
                                 bool svg, const SituationModel& situation) {
  const sdyav::ZonePicture picture = situation.Editor.SchematicPicture(
      data,
      {static_cast<double>(size.width()), static_cast<double>(size.height())});
  if (svg) {
    return QByteArray::fromStdString(sdyav::WriteSvg(picture.Picture));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImage image(size * 2, QImage::Format_RGB32);
  image.setDevicePixelRatio(2);
  {
    QPainter p(&image);
    PaintDrawing(p, picture.Picture);
  }
  if (!image.save(&buffer, "PNG")) {
    return {};
  }
  return bytes;
}

QByteArray MapSvgBytes(const sdyav::ForecastData& data,
                       const SituationModel& situation,
                       const sdyav::MapViewport& view) {
  const std::optional<sdyav::Drawing> picture =
      situation.MapPicture(data, view, false);
  return picture ? QByteArray::fromStdString(sdyav::WriteSvg(*picture))
                 : QByteArray();
}

QByteArray ShownPngBytes(QWidget* widget) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!widget->grab().toImage().save(&buffer, "PNG")) {
    return {};
  }
  return bytes;
}
