#include "Report.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include "Application.h"
#include "ZonePicture.h"

namespace {

QString Qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

sdyav::ReportTime Plain(const QDateTime& made) {
  const QDate date = made.date();
  const QTime time = made.time();
  return {date.year(), date.month(), date.day(), time.hour(), time.minute()};
}

QString MadeText(const QDateTime& made) {
  return Qs(sdyav::ReportMadeLine(Plain(made)));
}

QString Row(const sdyav::ReportRow& row) {
  return Qs(sdyav::ReportRowText(row));
}

QString ReportHtml(const sdyav::ForecastData& d, const QDateTime& made) {
  QString html = QStringLiteral(
                     "<p style=\"font-size:17px; font-weight:bold; "
                     "margin-bottom:4px\">%1</p><p>%2</p>")
                     .arg(Qs(sdyav::kReportTitle).toHtmlEscaped(),
                          MadeText(made).toHtmlEscaped());
  for (const sdyav::ReportSection& s : sdyav::ReportSections(d)) {
    html += QStringLiteral(
                "<p style=\"font-weight:bold; margin-top:8px; "
                "margin-bottom:2px\">%1</p>")
                .arg(Qs(s.Heading).toHtmlEscaped());
    for (const sdyav::ReportRow& row : s.Rows) {
      html += QStringLiteral("<p style=\"margin:0px\">%1</p>")
                  .arg(Row(row).toHtmlEscaped());
    }
  }
  return html;
}

}  // namespace

QFont ReportFont() {
  QFont font = DesignFont();
  font.setPixelSize(12);
  font.setStretch(QFont::Unstretched);
  return font;
}

QString ReportText(const sdyav::ForecastData& d, const QDateTime& made) {
  QString text = Qs(sdyav::kReportTitle) + '\n' + MadeText(made) + '\n';
  for (const sdyav::ReportSection& s : sdyav::ReportSections(d)) {
    text += '\n' + Qs(s.Heading) + '\n';
    for (const sdyav::ReportRow& row : s.Rows) {
      text += Row(row) + '\n';
    }
  }
  text += '\n' + Qs(sdyav::kReportSignature) + '\n' +
          Qs(sdyav::kReportSignatureHint) + '\n';
  return text;
}

void PrepareReportPage(QPagedPaintDevice& device) {
  device.setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                  QMarginsF(18, 15, 15, 15), QPageLayout::Millimeter));
}

void PaintReport(QPainter& p, QPagedPaintDevice& device,
                 const sdyav::ForecastData& d, const QDateTime& made) {
  // Laid out in pixels of 1/96 inch, whatever the device's resolution.
  const double k = device.logicalDpiX() / 96.0;
  const QRectF page(0, 0, device.width() / k, device.height() / k);
  const QFont font = ReportFont();

  p.save();
  p.scale(k, k);
  QTextDocument doc;
  doc.setDefaultFont(font);
  doc.setDocumentMargin(0);
  doc.setTextWidth(page.width());
  doc.setHtml(ReportHtml(d, made));
  doc.drawContents(&p);

  const double line = QFontMetricsF(font).lineSpacing();
  const double signatureTop = page.bottom() - line * 2.5;
  QRectF picture(page.left(), doc.size().height() + line, page.width(),
                 signatureTop - doc.size().height() - 2 * line);
  picture.setHeight(std::min(picture.height(), page.width() * 0.75));
  if (picture.height() > line * 8) {
    p.setPen(QColor(0x99, 0x99, 0x99));
    p.setBrush(Qt::NoBrush);
    PaintZone(p, picture, d, font, ZoneLegend::SymbolsOnly);
    p.setPen(QColor(0x99, 0x99, 0x99));
    p.drawRect(picture);
  }
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(QPointF(page.left(), signatureTop + line),
             Qs(sdyav::kReportSignature));
  QFont small = font;
  small.setPixelSize(10);
  p.setFont(small);
  p.drawText(QPointF(page.left() + 130, signatureTop + line * 2),
             Qs(sdyav::kReportSignatureHint));
  p.restore();
}

QByteArray ReportPdf(const sdyav::ForecastData& d, const QDateTime& made) {
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    writer.setTitle(Qs(sdyav::kReportTitle));
    writer.setCreator(QStringLiteral("sdyav"));
    PrepareReportPage(writer);
    QPainter painter(&writer);
    PaintReport(painter, writer, d, made);
  }
  return bytes;
}
