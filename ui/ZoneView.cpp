#include "ZoneView.h"

#include <QAccessible>
#include <QPainter>
#include <QStringList>

#include "ZonePicture.h"

ZoneView::ZoneView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ZoneView"));
  // Below this the legend's lines and the labels no longer fit.
  setMinimumSize(540, 470);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ZoneView::SetForecast(const ShownForecast& forecast) {
  forecast_ = forecast;
  update();
}

void ZoneView::paintEvent(QPaintEvent* /*event*/) {
  QPainter p(this);
  if (!forecast_.Data) {
    // No picture of figures that the fields no longer give.
    painted_.reset();
    PaintDrawing(p, sdyav::DrawZoneMessage(width(), height(),
                                           forecast_.Message.toStdString()));
    Describe(forecast_.Message);
    return;
  }
  painted_ = sdyav::DrawZone(*forecast_.Data, {static_cast<double>(width()),
                                               static_cast<double>(height())});
  if (decoration_) {
    decoration_(*painted_, *forecast_.Data);
  }
  PaintDrawing(p, painted_->Picture);
  QStringList texts;
  for (const sdyav::Group& g : painted_->Picture.Groups) {
    for (const sdyav::Primitive& item : g.Items) {
      if (item.Type == sdyav::Primitive::Kind::Text) {
        texts << QString::fromStdString(item.Text);
      }
    }
  }
  Describe(texts.join(u'\n'));
}

void ZoneView::Describe(QString description) {
  if (description == description_) {
    return;
  }
  description_ = std::move(description);
  QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&changed);
}
