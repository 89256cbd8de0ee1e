#include "ZonePicture.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStaticText>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kMarginLeft = 40;
constexpr double kMarginRight = 24;
constexpr double kMarginTop = 34;
constexpr double kMarginBottom = 40;
constexpr double kObjectRadius = 6;
// An object nearer the source than this many pixels goes into the inset.
constexpr double kCrowded = 30;
// An object farther than this many depths lies beyond a break of the axis.
constexpr double kFarRatio = 3;

QColor Rgb(unsigned rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

QString Qs(const std::string& text) { return QString::fromStdString(text); }

// The picture is drawn again on every keystroke and most of its texts stay
// the same: each is laid out once and kept. wrap > 0 breaks lines there.
const QStaticText& Prepared(const QString& text, const QFont& font,
                            double wrap = -1) {
  static QHash<QString, QStaticText> cache;
  const QString key =
      font.key() + QChar(1) + QString::number(wrap) + QChar(1) + text;
  auto it = cache.constFind(key);
  if (it == cache.constEnd()) {
    if (cache.size() > 400) {
      cache.clear();
    }
    QStaticText prepared(
        QString(text).replace(QChar('\n'), QChar::LineSeparator));
    prepared.setTextFormat(Qt::PlainText);
    prepared.setTextWidth(wrap);
    prepared.prepare(QTransform(), font);
    it = cache.insert(key, prepared);
  }
  return *it;
}

void Text(QPainter& p, QPointF topLeft, const QString& text, double wrap = -1) {
  p.drawStaticText(topLeft, Prepared(text, p.font(), wrap));
}

QSizeF TextSize(const QPainter& p, const QString& text, double wrap = -1) {
  return Prepared(text, p.font(), wrap).size();
}

double HalfAngle(const sdyav::ForecastData& d) {
  return qDegreesToRadians(std::min(d.SectorAngle / 2.0, 90.0));
}

// The largest 1, 2 or 5 times a power of ten that is at most limit.
double NiceLength(double limit) {
  if (!(limit > 0) || !std::isfinite(limit)) {
    return 0;
  }
  const double power = std::pow(10.0, std::floor(std::log10(limit)));
  for (const double step : {5.0, 2.0, 1.0}) {
    if (step * power <= limit) {
      return step * power;
    }
  }
  return power;
}

// Digits as the result lines have them, with the regional decimal
// separator: a regional setting's own digits would mix two scripts.
QString Number(double value, char format, int precision) {
  return QString::number(value, format, precision)
      .replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

QString LengthText(double metres) {
  if (metres >= 1000) {
    return Number(metres / 1000, 'g', 6) + QStringLiteral(" км");
  }
  return Number(metres, 'g', 6) + QStringLiteral(" м");
}

QString DistanceText(std::int32_t metres) {
  if (metres < 10000) {
    return QString::number(metres) + QStringLiteral(" м");
  }
  return Qs(sdyav::FormatKilometres(
             metres, QLocale::system().decimalPoint().toStdString())) +
         QStringLiteral(" км");
}

// Lines of one pixel take the rasterizer's fast path, dashes included;
// scaled for print, they stay 1/96 inch wide.
QPen OutlinePen() {
  QPen pen(Rgb(0x9C4A12), 1);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

// Lines along the axes look the same without antialiasing, which costs
// several times as much for them.
class Aliased {
 public:
  explicit Aliased(QPainter& p) : p_(p) {
    p_.setRenderHint(QPainter::Antialiasing, false);
  }
  ~Aliased() { p_.setRenderHint(QPainter::Antialiasing, true); }
  Aliased(const Aliased&) = delete;
  Aliased& operator=(const Aliased&) = delete;

 private:
  QPainter& p_;
};

QPen SectorPen() {
  QPen pen(Rgb(0x333333), 1, Qt::DashLine);
  return pen;
}

// The zone and the sector, apex at source, wind along +x. Beyond reach
// pixels nothing is seen: the shapes stop there, which keeps the coordinates
// of a magnified view within what the rasterizer takes.
void PaintShapes(QPainter& p, const sdyav::ForecastData& d, QPointF source,
                 double scale, double reach) {
  const double depth = static_cast<double>(d.Result.Depth) * scale;
  if (!(depth > 0)) {
    return;
  }
  const double slope = static_cast<double>(d.Result.Width) / 2 /
                       static_cast<double>(d.Result.Depth);
  const bool whole = depth <= reach;
  const double end = whole ? depth : reach;
  const QPolygonF zone{source, source + QPointF(end, -slope * end),
                       source + QPointF(end, slope * end)};
  p.setPen(OutlinePen());
  p.setBrush(Rgb(zonecolors::kZone));
  if (whole) {
    p.drawPolygon(zone);
  } else {
    p.drawPolyline(QPolygonF{zone[1], zone[0], zone[2]});
    p.setPen(Qt::NoPen);
    p.drawPolygon(zone);
  }

  const double half = HalfAngle(d);
  p.setPen(SectorPen());
  p.setBrush(Qt::NoBrush);
  if (whole) {
    QPainterPath sector(source);
    const QRectF circle(source - QPointF(depth, depth),
                        QSizeF(2 * depth, 2 * depth));
    sector.arcTo(circle, qRadiansToDegrees(half), -2 * qRadiansToDegrees(half));
    sector.closeSubpath();
    p.drawPath(sector);
  } else {
    const QPointF ray(end * std::cos(half), end * std::sin(half));
    p.drawLine(source, source + QPointF(ray.x(), -ray.y()));
    p.drawLine(source, source + ray);
  }
}

void PaintSource(QPainter& p, QPointF at) {
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  const Aliased aliased(p);
  p.drawRect(QRectF(at - QPointF(4, 4), QSizeF(8, 8)));
}

void PaintObject(QPainter& p, QPointF at, bool inZone) {
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(
      Rgb(inZone ? zonecolors::kObjectInside : zonecolors::kObjectOutside));
  p.drawEllipse(at, kObjectRadius, kObjectRadius);
}

// A label beside a point, kept inside bounds.
void PaintLabel(QPainter& p, QPointF anchor, const QString& text,
                const QRectF& bounds, bool above = true, double share = 0.6) {
  // Broken into lines only where it does not fit: a laid-out width is the
  // whole width it was given.
  double wrap = bounds.width() * share;
  if (TextSize(p, text).width() <= wrap) {
    wrap = -1;
  }
  QRectF box(QPointF(0, 0), TextSize(p, text, wrap));
  box.moveTopLeft(anchor + QPointF(-box.width() / 2,
                                   above ? -box.height() - kObjectRadius - 3
                                         : kObjectRadius + 3));
  if (box.left() < bounds.left() + 2) {
    box.moveLeft(bounds.left() + 2);
  }
  if (box.right() > bounds.right() - 2) {
    box.moveRight(bounds.right() - 2);
  }
  if (box.top() < bounds.top() + 2) {
    box.moveTop(bounds.top() + 2);
  }
  if (box.bottom() > bounds.bottom() - 2) {
    box.moveBottom(bounds.bottom() - 2);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 210));
  {
    const Aliased aliased(p);
    p.drawRect(box.adjusted(-2, 0, 2, 0));
  }
  p.setPen(Qt::black);
  Text(p, box.topLeft(), text, wrap);
}

void PaintScaleBar(QPainter& p, QPointF left, double scale, double room) {
  const double length = NiceLength(room / scale);
  if (!(length > 0)) {
    return;
  }
  const double px = length * scale;
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  const Aliased aliased(p);
  p.drawLine(left, left + QPointF(px, 0));
  p.drawLine(left + QPointF(0, -4), left + QPointF(0, 4));
  p.drawLine(left + QPointF(px, -4), left + QPointF(px, 4));
  p.drawLine(left + QPointF(px / 2, -2), left + QPointF(px / 2, 2));
  Text(p, QPointF(left.x(), left.y() + 4), LengthText(length));
}

QString ObjectText(const sdyav::ForecastData& d) {
  QString text =
      QStringLiteral("Объект экономики, ") + DistanceText(d.Distance);
  if (d.InZone) {
    text += QStringLiteral("\nоблако подойдёт через ") + Qs(d.ArrivalText);
  } else {
    text += QStringLiteral("\nвне зоны заражения\nвоздух подойдёт через ") +
            Qs(d.ArrivalText);
  }
  return text;
}

double LegendHeight(const QFont& font, ZoneLegend legend) {
  const double line = QFontMetricsF(font).lineSpacing();
  return legend == ZoneLegend::Full ? line * 11.5 : line * 2.6;
}

}  // namespace

QRectF ZoneDiagramRect(const QRectF& area, const QFont& font,
                       ZoneLegend legend) {
  QRectF diagram = area;
  diagram.setBottom(area.bottom() - LegendHeight(font, legend));
  return diagram;
}

ZoneLayout LayoutZone(const sdyav::ForecastData& d, const QRectF& diagram) {
  ZoneLayout l;
  const double width =
      std::max(diagram.width() - kMarginLeft - kMarginRight, 10.0);
  const double height =
      std::max(diagram.height() - kMarginTop - kMarginBottom, 10.0);
  l.source = QPointF(diagram.left() + kMarginLeft,
                     diagram.top() + kMarginTop + height / 2);
  const double depth = static_cast<double>(d.Result.Depth);
  const double distance = d.Distance;
  const double halfHeight = depth * std::sin(HalfAngle(d));

  if (!(depth > 0)) {
    l.scale = width / std::max(distance, 1.0);
  } else if (distance <= depth) {
    l.scale = std::min(width / depth, height / 2 / halfHeight);
  } else if (distance <= kFarRatio * depth) {
    l.scale = std::min(width / distance, height / 2 / halfHeight);
  } else {
    l.axisBreak = true;
    l.scale = std::min(width * 0.6 / depth, height / 2 / halfHeight);
  }
  l.object = l.axisBreak ? l.source + QPointF(width, 0)
                         : l.source + QPointF(distance * l.scale, 0);

  if (distance > 0 && !l.axisBreak && distance * l.scale < kCrowded) {
    l.inset = true;
    const QSizeF size(std::max(diagram.width() * 0.4, 160.0),
                      std::max(diagram.height() * 0.34, 90.0));
    l.insetRect =
        QRectF(QPointF(diagram.right() - size.width() - 6,
                       diagram.bottom() - kMarginBottom - size.height()),
               size);
    // Low in the inset: its title and the object's label stand above.
    l.insetSource = QPointF(l.insetRect.left() + 22,
                            l.insetRect.top() + l.insetRect.height() * 0.64);
    l.insetScale = (l.insetRect.width() * 0.55) / distance;
    l.object = l.insetSource + QPointF(distance * l.insetScale, 0);
  }
  return l;
}

void PaintZone(QPainter& p, const QRectF& area, const sdyav::ForecastData& d,
               const QFont& font, ZoneLegend legend) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setFont(font);
  p.fillRect(area, Rgb(zonecolors::kBackground));

  const QRectF diagram = ZoneDiagramRect(area, font, legend);
  const ZoneLayout l = LayoutZone(d, diagram);
  const QFontMetricsF fm(font);

  p.save();
  p.setClipRect(diagram);
  // The axis along the wind.
  p.setPen(QPen(Rgb(0x777777), 1, Qt::DotLine));
  {
    const Aliased aliased(p);
    p.drawLine(l.source, QPointF(diagram.right() - 4, l.source.y()));
  }
  PaintShapes(p, d, l.source, l.scale, 1e5);
  p.restore();

  // The wind, top left.
  {
    const QString text = QStringLiteral("Ветер %1 м/с").arg(d.WindSpeed);
    const QPointF at(diagram.left() + 8, diagram.top() + 6 + fm.ascent());
    p.setPen(Qt::black);
    Text(p, at - QPointF(0, fm.ascent()), text);
    const double x0 = at.x() + fm.horizontalAdvance(text) + 8;
    const double y = at.y() - fm.ascent() / 2 + 1;
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(x0, y), QPointF(x0 + 40, y));
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF{QPointF(x0 + 46, y), QPointF(x0 + 36, y - 5),
                            QPointF(x0 + 36, y + 5)});
  }

  // The sector's angle inside it, clear of its edge.
  if (d.Result.Depth > 0) {
    const double r = static_cast<double>(d.Result.Depth) * l.scale;
    const double half = HalfAngle(d) * 0.6;
    QPointF at =
        l.source + QPointF(r * std::cos(half) * 0.8, -r * std::sin(half) * 0.8);
    at.setY(std::max(at.y(), diagram.top() + kMarginTop + fm.height()));
    p.setPen(Rgb(0x333333));
    Text(p, at - QPointF(0, fm.ascent()),
         QStringLiteral("%1°").arg(d.SectorAngle));
  }

  PaintSource(p, l.source);
  p.setPen(Qt::black);
  Text(p, QPointF(diagram.left() + 4, l.source.y() + 10),
       QStringLiteral("Источник"));

  if (l.axisBreak) {
    // Two slanted strokes across the axis: the distance is not to scale.
    const double zoneEnd =
        l.source.x() + static_cast<double>(d.Result.Depth) * l.scale;
    const double x = (zoneEnd + l.object.x()) / 2;
    const double y = l.source.y();
    p.fillRect(QRectF(x - 5, y - 8, 10, 16), Rgb(zonecolors::kBackground));
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(x - 6, y + 8), QPointF(x - 1, y - 8));
    p.drawLine(QPointF(x + 1, y + 8), QPointF(x + 6, y - 8));
    p.setPen(Qt::black);
    PaintLabel(p, QPointF(x, y), QStringLiteral("не в масштабе"), diagram,
               false);
  }

  if (l.inset) {
    // Where the inset looks, on the main drawing, and the inset itself.
    const QRectF mark(l.source - QPointF(9, 9), QSizeF(18, 18));
    p.setPen(QPen(Rgb(0x1D3557), 1));
    p.setBrush(Qt::NoBrush);
    {
      const Aliased aliased(p);
      p.drawRect(mark);
    }
    p.drawLine(mark.bottomRight(), l.insetRect.topLeft());
    p.fillRect(l.insetRect, Rgb(zonecolors::kBackground));
    p.save();
    p.setClipRect(l.insetRect);
    p.setPen(QPen(Rgb(0x777777), 1, Qt::DotLine));
    {
      const Aliased aliased(p);
      p.drawLine(l.insetSource,
                 QPointF(l.insetRect.right(), l.insetSource.y()));
    }
    PaintShapes(p, d, l.insetSource, l.insetScale, l.insetRect.width() * 2);
    PaintSource(p, l.insetSource);
    p.restore();
    p.setPen(QPen(Rgb(0x1D3557), 1));
    p.setBrush(Qt::NoBrush);
    {
      const Aliased aliased(p);
      p.drawRect(l.insetRect);
    }
    p.setPen(Qt::black);
    Text(p, l.insetRect.topLeft() + QPointF(6, 4),
         QStringLiteral("У источника, крупнее в %1 раз")
             .arg(Number(l.insetScale / l.scale, 'f', 0)));
    PaintScaleBar(p, QPointF(l.insetRect.left() + 8, l.insetRect.bottom() - 26),
                  l.insetScale, l.insetRect.width() * 0.35);
  }

  PaintObject(p, l.object, d.InZone);
  p.setPen(Qt::black);
  if (l.inset) {
    PaintLabel(p, l.object, ObjectText(d),
               l.insetRect.adjusted(4, fm.height() + 4, -4, -4), true, 1);
  } else if (l.axisBreak) {
    // Beyond the break, clear of the zone.
    QRectF beyond = diagram;
    beyond.setLeft(l.source.x() +
                   static_cast<double>(d.Result.Depth) * l.scale + 8);
    PaintLabel(p, l.object, ObjectText(d), beyond, true, 1);
  } else {
    PaintLabel(p, l.object, ObjectText(d), diagram);
  }

  PaintScaleBar(p, QPointF(diagram.left() + 10, diagram.bottom() - 28), l.scale,
                diagram.width() / 4);

  // The legend.
  const double line = fm.lineSpacing();
  double y = diagram.bottom() + line * 0.4;
  const double x = area.left() + 8;
  const auto swatch = [&](double at, const QString& text, auto&& draw) {
    draw(QRectF(at, y + 1, 22, line - 3));
    p.setPen(Qt::black);
    Text(p, QPointF(at + 28, y), text);
    return at + 28 + fm.horizontalAdvance(text) + 18;
  };
  double at = swatch(x, QStringLiteral("зона заражения"), [&](QRectF r) {
    p.setPen(OutlinePen());
    p.setBrush(Rgb(zonecolors::kZone));
    const Aliased aliased(p);
    p.drawRect(r);
  });
  at = swatch(
      at, QStringLiteral("зона возможного заражения, %1°").arg(d.SectorAngle),
      [&](QRectF r) {
        p.setPen(SectorPen());
        p.setBrush(Qt::NoBrush);
        const Aliased aliased(p);
        p.drawRect(r);
      });
  swatch(at, QStringLiteral("источник"),
         [&](QRectF r) { PaintSource(p, r.center()); });
  y += line;
  at = swatch(x, QStringLiteral("объект в зоне"),
              [&](QRectF r) { PaintObject(p, r.center(), true); });
  swatch(at, QStringLiteral("объект вне зоны"),
         [&](QRectF r) { PaintObject(p, r.center(), false); });
  y += line;
  if (legend == ZoneLegend::Full) {
    y += line * 0.4;
    p.setPen(Qt::black);
    for (const std::string& text : d.Lines) {
      Text(p, QPointF(x, y), Qs(text));
      y += line;
    }
    Text(p, QPointF(x, y),
         QStringLiteral("Скорость переноса зараженного воздуха: ") +
             Qs(d.AirSpeedText));
    y += line * 1.2;
    QFont bold = font;
    bold.setBold(true);
    p.setFont(bold);
    Text(p, QPointF(x, y), Qs(d.Verdict), area.width() - 16);
    p.setFont(font);
  }
  p.restore();
}
