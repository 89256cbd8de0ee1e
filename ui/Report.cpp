#include "Report.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <utility>
#include <vector>

#include "Application.h"
#include "SafeSave.h"
#include "ZonePicture.h"

namespace {

QString Qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The inputs, named as the window's labels name them, in the window's order.
constexpr const char* kInputNames[] = {
    "Тип СДЯВ",
    "Вертикальная устойчивость атмосферы",
    "Скорость ветра, м/с",
    "Тип хранилища СДЯВ",
    "Тип местности",
    "Расстояние до объекта экономики, м",
    "Колличество СДЯВ, кг",
};

struct Section {
  QString heading;
  std::vector<std::pair<QString, QString>> rows;  // name, value; or text only
};

std::vector<Section> Content(const sdyav::ForecastData& d) {
  std::vector<Section> sections;
  Section inputs{QStringLiteral("Исходные данные"), {}};
  for (std::size_t i = 0; i < sdyav::kChoiceCount; ++i) {
    inputs.rows.emplace_back(QString::fromUtf8(kInputNames[i]),
                             Qs(d.ChoiceTexts[i]));
  }
  inputs.rows.emplace_back(QString::fromUtf8(kInputNames[5]),
                           QString::number(d.Distance));
  inputs.rows.emplace_back(QString::fromUtf8(kInputNames[6]),
                           QString::number(d.Quantity));
  sections.push_back(std::move(inputs));

  Section results{QStringLiteral("Результаты прогноза"), {}};
  for (const std::string& line : d.Lines) {
    results.rows.emplace_back(QString(), Qs(line));
  }
  results.rows.emplace_back(
      QStringLiteral("Скорость переноса зараженного воздуха"),
      Qs(d.AirSpeedText));
  results.rows.emplace_back(
      QStringLiteral("Время подхода зараженного воздуха (ч, мин, с)"),
      Qs(d.ArrivalText));
  results.rows.emplace_back(
      QStringLiteral("Продолжительность поражающего действия (ч, мин, с)"),
      Qs(d.DurationText));
  sections.push_back(std::move(results));

  sections.push_back(
      Section{QStringLiteral("Вывод"), {{QString(), Qs(d.Verdict)}}});

  Section notes{QStringLiteral("Примечания"), {}};
  int n = 0;
  for (const std::string& note : d.Notes) {
    notes.rows.emplace_back(QString(),
                            QStringLiteral("%1. ").arg(++n) + Qs(note));
  }
  sections.push_back(std::move(notes));
  return sections;
}

QString MadeText(const QDateTime& made) {
  return QStringLiteral("Дата и время составления: ") +
         made.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

const QString kSignature = QStringLiteral(
    "Прогноз составил: ______________________________   Подпись: "
    "________________");
const QString kSignatureHint = QStringLiteral("(фамилия, инициалы, должность)");

QString Row(const std::pair<QString, QString>& row) {
  return row.first.isEmpty() ? row.second : row.first + ": " + row.second;
}

QString ReportHtml(const sdyav::ForecastData& d, const QDateTime& made) {
  QString html = QStringLiteral(
                     "<p style=\"font-size:17px; font-weight:bold; "
                     "margin-bottom:4px\">%1</p><p>%2</p>")
                     .arg(QString::fromUtf8(kReportTitle).toHtmlEscaped(),
                          MadeText(made).toHtmlEscaped());
  for (const Section& s : Content(d)) {
    html += QStringLiteral(
                "<p style=\"font-weight:bold; margin-top:8px; "
                "margin-bottom:2px\">%1</p>")
                .arg(s.heading.toHtmlEscaped());
    for (const auto& row : s.rows) {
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
  QString text = QString::fromUtf8(kReportTitle) + '\n' + MadeText(made) + '\n';
  for (const Section& s : Content(d)) {
    text += '\n' + s.heading + '\n';
    for (const auto& row : s.rows) {
      text += Row(row) + '\n';
    }
  }
  text += '\n' + kSignature + '\n' + kSignatureHint + '\n';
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
  p.drawText(QPointF(page.left(), signatureTop + line), kSignature);
  QFont small = font;
  small.setPixelSize(10);
  p.setFont(small);
  p.drawText(QPointF(page.left() + 130, signatureTop + line * 2),
             kSignatureHint);
  p.restore();
}

QByteArray ReportPdf(const sdyav::ForecastData& d, const QDateTime& made) {
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    writer.setTitle(QString::fromUtf8(kReportTitle));
    writer.setCreator(QStringLiteral("sdyav"));
    PrepareReportPage(writer);
    QPainter painter(&writer);
    PaintReport(painter, writer, d, made);
  }
  return bytes;
}

bool WriteFileSafely(const QString& path, const QByteArray& bytes) {
  return !safesave::IsReadOnly(path) && safesave::Write(path, bytes);
}
