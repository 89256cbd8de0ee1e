#include "ZoneWindow.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSvgGenerator>
#include <QVBoxLayout>

#include "ErrorBoxes.h"
#include "Report.h"
#include "SaveDialog.h"
#include "Unit1.h"
#include "ZonePicture.h"

ZoneView::ZoneView(ForecastSource source, QWidget* parent)
    : QWidget(parent), source_(std::move(source)) {
  setObjectName(QStringLiteral("ZoneView"));
  // Below this the legend's lines and the labels no longer fit.
  setMinimumSize(540, 470);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ZoneView::paintEvent(QPaintEvent* /*event*/) {
  QPainter p(this);
  try {
    PaintZone(p, rect(), source_(), font());
  } catch (const sdyav::ConversionError& e) {
    // No picture of figures that the fields no longer give.
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    p.drawText(rect().adjusted(20, 20, -20, -20),
               Qt::AlignCenter | Qt::TextWordWrap, QString::fromUtf8(e.what()));
  }
}

ZoneWindow::ZoneWindow(ForecastSource source, QWidget* parent)
    : QWidget(parent, Qt::Window), source_(std::move(source)) {
  setWindowTitle(QStringLiteral("Схема зоны заражения"));
  setObjectName(QStringLiteral("ZoneWindow"));
  view_ = new ZoneView(source_, this);
  view_->setFont(ReportFont());
  saveButton_ =
      new QPushButton(QStringLiteral("Сохранить изображение..."), this);
  saveButton_->setObjectName(QStringLiteral("SaveImage"));
  saveButton_->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(saveButton_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(view_, 1);
  layout->addLayout(buttons);
  connect(saveButton_, &QPushButton::clicked, this, &ZoneWindow::SaveImage);
}

QByteArray ZoneWindow::Picture(const sdyav::ForecastData& data, QSize size,
                               bool svg) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const QRectF area(QPointF(0, 0), size);
  if (svg) {
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(area);
    generator.setTitle(QStringLiteral("Схема зоны заражения"));
    QPainter p(&generator);
    PaintZone(p, area, data, ReportFont());
  } else {
    QImage image(size * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2);
    {
      QPainter p(&image);
      PaintZone(p, area, data, ReportFont());
    }
    if (!image.save(&buffer, "PNG")) {
      return {};
    }
  }
  return bytes;
}

void ZoneWindow::SaveImage() {
  RunReportingErrors(this, [&] {
    // The figures first: with an empty field nothing is offered.
    source_();
    if (dialog_ == nullptr) {
      dialog_ = new TSaveDialog(
          this, QStringLiteral("Сохранить изображение..."),
          {{QStringLiteral("Изображение PNG (*.png)"), QStringLiteral("png")},
           {QStringLiteral("Рисунок SVG (*.svg)"), QStringLiteral("svg")}});
    }
    dialog_->SaveWith([this](const QString& path) {
      const bool svg =
          path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
      // Read again: the figures are those of the moment of writing.
      const QByteArray bytes = Picture(source_(), view_->size(), svg);
      return bytes.isEmpty() ? safesave::Result::Failed
                             : safesave::Write(path, bytes);
    });
  });
}
