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

constexpr double kObjectRadius = 6;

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

QPointF Qp(sdyav::ZonePoint at) { return QPointF(at.X, at.Y); }

QRectF Qr(const sdyav::ZoneBox& box) {
  return QRectF(box.Left, box.Top, box.Width, box.Height);
}

sdyav::ZoneBox Box(const QRectF& rect) {
  return {rect.left(), rect.top(), rect.width(), rect.height()};
}

std::string Separator() {
  return QString(QLocale::system().decimalPoint()).toStdString();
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
void PaintShapes(QPainter& p, const sdyav::ForecastData& d,
                 const sdyav::ZonePlan& l, QPointF source, double scale,
                 double reach) {
  const double depth = static_cast<double>(d.Result.Depth) * scale;
  if (!(depth > 0)) {
    return;
  }
  const double slope = l.Slope;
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

  const double half = l.HalfAngle;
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

// A label beside a point, kept inside its bounds.
void PaintLabel(QPainter& p, const sdyav::ZoneLabel& label) {
  const QString text = Qs(label.Text);
  // Broken into lines only where it does not fit: a laid-out width is the
  // whole width it was given.
  double wrap = label.Bounds.Width * label.Share;
  if (TextSize(p, text).width() <= wrap) {
    wrap = -1;
  }
  const QSizeF size = TextSize(p, text, wrap);
  const QRectF box =
      Qr(sdyav::PlaceZoneLabel(label, size.width(), size.height()));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 210));
  {
    const Aliased aliased(p);
    p.drawRect(box.adjusted(-2, 0, 2, 0));
  }
  p.setPen(Qt::black);
  Text(p, box.topLeft(), text, wrap);
}

void PaintScaleBar(QPainter& p, const sdyav::ZoneScaleBar& bar) {
  if (!(bar.Pixels > 0)) {
    return;
  }
  const QPointF left = Qp(bar.Left);
  const double px = bar.Pixels;
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  const Aliased aliased(p);
  p.drawLine(left, left + QPointF(px, 0));
  p.drawLine(left + QPointF(0, -4), left + QPointF(0, 4));
  p.drawLine(left + QPointF(px, -4), left + QPointF(px, 4));
  p.drawLine(left + QPointF(px / 2, -2), left + QPointF(px / 2, 2));
  Text(p, QPointF(left.x(), left.y() + 4), Qs(bar.Text));
}

}  // namespace

QRectF ZoneDiagramRect(const QRectF& area, const QFont& font,
                       ZoneLegend legend) {
  return Qr(sdyav::ZoneDiagramBox(Box(area), QFontMetricsF(font).lineSpacing(),
                                  legend == ZoneLegend::Full));
}

ZoneLayout LayoutZone(const sdyav::ForecastData& d, const QRectF& diagram) {
  const sdyav::ZonePlan plan = sdyav::PlanZone(d, Box(diagram), 0, ".");
  ZoneLayout l;
  l.source = Qp(plan.Source);
  l.scale = plan.Scale;
  l.object = Qp(plan.Object);
  l.axisBreak = plan.AxisBreak;
  l.inset = plan.Inset;
  l.insetRect = Qr(plan.InsetBox);
  l.insetScale = plan.InsetScale;
  l.insetSource = Qp(plan.InsetSource);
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
  const QFontMetricsF fm(font);
  const sdyav::ZonePlan l =
      sdyav::PlanZone(d, Box(diagram), fm.height(), Separator());
  const QPointF source = Qp(l.Source);

  p.save();
  p.setClipRect(diagram);
  // The axis along the wind.
  p.setPen(QPen(Rgb(0x777777), 1, Qt::DotLine));
  {
    const Aliased aliased(p);
    p.drawLine(source, QPointF(diagram.right() - 4, source.y()));
  }
  PaintShapes(p, d, l, source, l.Scale, 1e5);
  p.restore();

  // The wind, top left.
  {
    const QString text = Qs(l.WindText);
    const QPointF at = Qp(l.WindAt);
    p.setPen(Qt::black);
    Text(p, at, text);
    const double x0 = at.x() + fm.horizontalAdvance(text) + 8;
    const double y = at.y() + fm.ascent() / 2 + 1;
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(x0, y), QPointF(x0 + 40, y));
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF{QPointF(x0 + 46, y), QPointF(x0 + 36, y - 5),
                            QPointF(x0 + 36, y + 5)});
  }

  if (l.HasSectorText) {
    p.setPen(Rgb(0x333333));
    Text(p, Qp(l.SectorAt) - QPointF(0, fm.ascent()), Qs(l.SectorText));
  }

  PaintSource(p, source);
  p.setPen(Qt::black);
  Text(p, Qp(l.SourceAt), Qs(l.SourceText));

  if (l.AxisBreak) {
    // Two slanted strokes across the axis: the distance is not to scale.
    const double x = l.BreakX;
    const double y = source.y();
    p.fillRect(QRectF(x - 5, y - 8, 10, 16), Rgb(zonecolors::kBackground));
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(x - 6, y + 8), QPointF(x - 1, y - 8));
    p.drawLine(QPointF(x + 1, y + 8), QPointF(x + 6, y - 8));
    p.setPen(Qt::black);
    PaintLabel(p, l.BreakLabel);
  }

  if (l.Inset) {
    const QRectF inset = Qr(l.InsetBox);
    const QPointF insetSource = Qp(l.InsetSource);
    // Where the inset looks, on the main drawing, and the inset itself.
    const QRectF mark(source - QPointF(9, 9), QSizeF(18, 18));
    p.setPen(QPen(Rgb(0x1D3557), 1));
    p.setBrush(Qt::NoBrush);
    {
      const Aliased aliased(p);
      p.drawRect(mark);
    }
    p.drawLine(mark.bottomRight(), inset.topLeft());
    p.fillRect(inset, Rgb(zonecolors::kBackground));
    p.save();
    p.setClipRect(inset);
    p.setPen(QPen(Rgb(0x777777), 1, Qt::DotLine));
    {
      const Aliased aliased(p);
      p.drawLine(insetSource, QPointF(inset.right(), insetSource.y()));
    }
    PaintShapes(p, d, l, insetSource, l.InsetScale, inset.width() * 2);
    PaintSource(p, insetSource);
    p.restore();
    p.setPen(QPen(Rgb(0x1D3557), 1));
    p.setBrush(Qt::NoBrush);
    {
      const Aliased aliased(p);
      p.drawRect(inset);
    }
    p.setPen(Qt::black);
    Text(p, Qp(l.InsetTitleAt), Qs(l.InsetTitle));
    PaintScaleBar(p, l.InsetBar);
  }

  PaintObject(p, Qp(l.Object), d.InZone);
  p.setPen(Qt::black);
  PaintLabel(p, l.ObjectLabel);

  PaintScaleBar(p, l.MainBar);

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
