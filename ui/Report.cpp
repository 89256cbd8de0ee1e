#include "Report.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <memory>
#include <optional>

#include "Application.h"
#include "SituationModel.h"
#include "ZonePicture.h"
#include "sdyav/map_overlay.h"
#include "sdyav/map_view.h"
#include "sdyav/schematic_situation.h"
#include "sdyav/texts.h"
#include "sdyav/zone_drawing.h"

namespace {

QString Qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Row(const sdyav::ReportRow& row) {
  return Qs(sdyav::ReportRowText(row));
}

QString Paragraph(const QString& text, const char* style = "margin:0px") {
  return QStringLiteral("<p style=\"%1\">%2</p>")
      .arg(QString::fromLatin1(style), text.toHtmlEscaped());
}

// Everything above the picture.
QString ReportHtml(const sdyav::ReportContent& r) {
  QString html = Paragraph(
      Qs(r.Title), "font-size:17px; font-weight:bold; margin-bottom:6px");
  for (const sdyav::ReportRow& row : r.TitleBlock) {
    html += Paragraph(Row(row));
  }
  for (const sdyav::ReportSection& s : r.Sections) {
    html += Paragraph(Qs(s.Heading),
                      "font-weight:bold; margin-top:8px; margin-bottom:2px");
    for (const sdyav::ReportRow& row : s.Rows) {
      html += Paragraph(Row(row));
    }
  }
  return html;
}

// The signatures and the program's name, under the picture.
QString ReportEndHtml(const sdyav::ReportContent& r) {
  QString html;
  for (const sdyav::ReportSignature& s : r.Signatures) {
    html += Paragraph(Qs(s.Line), "margin-top:8px; margin-bottom:0px");
    if (!s.Hint.empty()) {
      html += QStringLiteral(
                  "<p style=\"margin:0px; margin-left:130px; "
                  "font-size:10px\">%1</p>")
                  .arg(Qs(s.Hint).toHtmlEscaped());
    }
  }
  html +=
      QStringLiteral(
          "<p style=\"margin-top:8px; font-size:10px; "
          "color:%1\">%2</p>")
          .arg(Qs(sdyav::texts::ColourText(sdyav::texts::kReportFooterColour)),
               Qs(r.Footer).toHtmlEscaped());
  return html;
}

QString ObjectsHtml(const ReportObjects& objects, bool withClock) {
  QString html = QStringLiteral(
                     "<p style=\"font-weight:bold; margin-bottom:4px\">%1</p>"
                     // A size smaller: a row of every column a line.
                     "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                     "style=\"font-size:11px\">"
                     "<thead><tr>")
                     .arg(Qs(sdyav::kObjectsTableTitle).toHtmlEscaped());
  const bool geo = sdyav::ObjectsTableHasCoordinates(objects);
  for (const std::string& h : sdyav::ObjectsTableHeadings(withClock, geo)) {
    html += QStringLiteral("<th>%1</th>")
                .arg(Qs(sdyav::ReportCellText(h)).toHtmlEscaped());
  }
  html += QStringLiteral("</tr></thead><tbody>");
  for (const sdyav::ObjectRow& row : objects) {
    html += QStringLiteral("<tr>");
    for (const std::string& c : sdyav::ObjectsTableCells(row, withClock, geo)) {
      html += QStringLiteral("<td>%1</td>")
                  .arg(Qs(sdyav::ReportCellText(c)).toHtmlEscaped());
    }
    html += QStringLiteral("</tr>");
  }
  return html + QStringLiteral("</tbody></table>");
}

// With a map open, the report's picture is the map round the source and
// the zone, with them over it.
std::optional<sdyav::Drawing> MapPicture(const sdyav::ForecastData& d,
                                         const SituationModel* situation,
                                         QSizeF size) {
  if (situation == nullptr || situation->Map.isNull()) {
    return std::nullopt;
  }
  return situation->MapPicture(
      d, situation->Editor.ReportView(d, size.width(), size.height()), true);
}

}  // namespace

QFont ReportFont() {
  QFont font = DesignFont();
  font.setPixelSize(12);
  font.setStretch(QFont::Unstretched);
  return font;
}

sdyav::ReportTime ReportClock(const QDateTime& time) {
  const QDate date = time.date();
  const QTime clock = time.time();
  return {date.year(), date.month(), date.day(), clock.hour(), clock.minute()};
}

QString ReportText(const sdyav::ForecastData& d,
                   const sdyav::ReportDetails& details, const QDateTime& made,
                   const ReportObjects& objects) {
  return Qs(
      sdyav::ReportPlainText(sdyav::MakeReport(d, details, ReportClock(made)),
                             objects, details.AccidentTime.has_value()));
}

void PrepareReportPage(QPagedPaintDevice& device) {
  device.setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                  QMarginsF(18, 15, 15, 15), QPageLayout::Millimeter));
}

void PaintReport(QPainter& p, QPagedPaintDevice& device,
                 const sdyav::ForecastData& d,
                 const sdyav::ReportDetails& details, const QDateTime& made,
                 const SituationModel* situation) {
  // Laid out in pixels of 1/96 inch, whatever the device's resolution.
  const double k = device.logicalDpiX() / 96.0;
  const QRectF page(0, 0, device.width() / k, device.height() / k);
  const QFont font = ReportFont();
  const sdyav::ReportContent report =
      sdyav::MakeReport(d, details, ReportClock(made));
  const sdyav::SituationEditor none;
  const sdyav::SituationEditor& editor =
      situation != nullptr ? situation->Editor : none;
  const ReportObjects objects = editor.Rows(d, details.AccidentSecondsOfDay());

  p.save();
  p.scale(k, k);
  const auto document = [&](const QString& html) {
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(font);
    doc->setDocumentMargin(0);
    doc->setTextWidth(page.width());
    doc->setHtml(html);
    return doc;
  };
  const auto top = document(ReportHtml(report));
  const auto end = document(ReportEndHtml(report));
  const auto table =
      sdyav::ReportHasObjects(objects)
          ? document(ObjectsHtml(objects, details.AccidentTime.has_value()))
          : nullptr;
  top->drawContents(&p);

  const double line = QFontMetricsF(font).lineSpacing();
  const sdyav::ReportPictureFit fit = sdyav::FitReportPicture(
      page.width(),
      page.height() - top->size().height() - end->size().height() - 2 * line,
      table ? std::optional<double>(table->size().height() + line)
            : std::nullopt,
      line);
  const bool tableHere = fit.TableHere;
  const QRectF picture(page.left(), top->size().height() + line, page.width(),
                       fit.Height);
  if (fit.Drawn) {
    p.save();
    p.translate(picture.topLeft());
    if (const std::optional<sdyav::Drawing> map =
            MapPicture(d, situation, picture.size())) {
      PaintDrawing(p, *map);
    } else {
      PaintDrawing(
          p, editor
                 .SchematicPicture(d, {picture.width(), picture.height(),
                                       sdyav::ZoneLegend::SymbolsOnly, true})
                 .Picture);
    }
    p.restore();
  }
  const double endTop = tableHere ? picture.bottom() + line
                                  : page.bottom() - end->size().height();
  p.save();
  p.translate(page.left(), endTop);
  end->drawContents(&p);
  p.restore();
  if (tableHere) {
    p.translate(page.left(), endTop + end->size().height() + line);
    table->drawContents(&p);
  }
  p.restore();
  if (table && !tableHere) {
    // Pages of its own, the heading row repeated at the top of each.
    table->setPageSize(page.size());
    for (int i = 0; i < table->pageCount(); ++i) {
      device.newPage();
      p.save();
      p.scale(k, k);
      p.translate(0, -i * page.height());
      table->drawContents(
          &p, QRectF(0, i * page.height(), page.width(), page.height()));
      p.restore();
    }
  }
}

QByteArray ReportPdf(const sdyav::ForecastData& d,
                     const sdyav::ReportDetails& details, const QDateTime& made,
                     const SituationModel* situation) {
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    writer.setTitle(Qs(sdyav::kReportTitle));
    writer.setCreator(Qs(sdyav::kProgramName) + ' ' +
                      Qs(sdyav::ProgramVersion()));
    PrepareReportPage(writer);
    QPainter painter(&writer);
    PaintReport(painter, writer, d, details, made, situation);
  }
  return bytes;
}
