#include "ZonePicture.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStaticText>
#include <QtMath>
#include <optional>
#include <string>
#include <string_view>

namespace {

using sdyav::Path;
using sdyav::PathSegment;
using sdyav::Primitive;
using Kind = PathSegment::Kind;

QColor Qc(const sdyav::Colour& c) {
  QColor colour = QColor::fromRgb(static_cast<QRgb>(c.Rgb));
  colour.setAlphaF(static_cast<float>(c.Opacity));
  return colour;
}

QPointF Qp(sdyav::Point at) { return {at.X, at.Y}; }

QString Qs(const std::string& text) { return QString::fromStdString(text); }

// The picture is drawn again on every keystroke and most of its texts stay
// the same: each is laid out once and kept.
struct PreparedText {
  QStaticText Text;
  QFont Font;
  double Ascent = 0;
};

const PreparedText& Prepared(const Primitive& t) {
  static QHash<QString, PreparedText> cache;
  const QString text = Qs(t.Text);
  const QString key = QString::number(t.Size) + QChar(1) +
                      QString::number(static_cast<int>(t.Weight)) + QChar(1) +
                      text;
  auto it = cache.constFind(key);
  if (it == cache.constEnd()) {
    if (cache.size() > 400) {
      cache.clear();
    }
    const QFont font = PictureFont(t.Size, t.Weight);
    PreparedText prepared;
    prepared.Text.setText(text);
    prepared.Text.setTextFormat(Qt::PlainText);
    prepared.Text.prepare(QTransform(), font);
    prepared.Font = font;
    prepared.Ascent = QFontMetricsF(font).ascent();
    it = cache.insert(key, prepared);
  }
  return *it;
}

// A path that is a rectangle along the axes, drawn and clipped as one.
std::optional<QRectF> AsRectangle(const Path& path) {
  const auto& s = path.Segments;
  if (s.size() != 5 || s[0].Type != Kind::Move || s[4].Type != Kind::Close) {
    return std::nullopt;
  }
  for (std::size_t i = 1; i < 4; ++i) {
    if (s[i].Type != Kind::Line) {
      return std::nullopt;
    }
  }
  const sdyav::Point a = s[0].To;
  const sdyav::Point b = s[1].To;
  const sdyav::Point c = s[2].To;
  const sdyav::Point d = s[3].To;
  if (!(a.Y == b.Y && b.X == c.X && c.Y == d.Y && d.X == a.X)) {
    return std::nullopt;
  }
  return QRectF(Qp(a), Qp(c)).normalized();
}

// Only open polylines: drawn as such, without a path.
bool IsPolylines(const Path& path) {
  for (const PathSegment& s : path.Segments) {
    if (s.Type != Kind::Move && s.Type != Kind::Line) {
      return false;
    }
  }
  return true;
}

QPainterPath PainterPath(const Path& path) {
  QPainterPath out;
  for (const PathSegment& s : path.Segments) {
    switch (s.Type) {
      case Kind::Move:
        out.moveTo(Qp(s.To));
        break;
      case Kind::Line:
        out.lineTo(Qp(s.To));
        break;
      case Kind::Close:
        out.closeSubpath();
        break;
      case Kind::Arc: {
        const QPointF start(s.To.X + s.Radius * std::cos(s.Start),
                            s.To.Y + s.Radius * std::sin(s.Start));
        if (out.elementCount() == 0) {
          out.moveTo(start);
        }
        // Qt's angles turn the other way, in degrees.
        out.arcTo(QRectF(s.To.X - s.Radius, s.To.Y - s.Radius, 2 * s.Radius,
                         2 * s.Radius),
                  -qRadiansToDegrees(s.Start), -qRadiansToDegrees(s.Sweep));
        break;
      }
    }
  }
  return out;
}

QPen Pen(const std::optional<sdyav::StrokeStyle>& stroke) {
  if (!stroke) {
    return Qt::NoPen;
  }
  QPen pen(Qc(stroke->Ink), stroke->Width);
  // As SVG draws lines by default.
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  if (!stroke->Dash.empty()) {
    QList<qreal> dashes;
    for (const double length : stroke->Dash) {
      dashes << length / stroke->Width;  // Qt's are in widths of the pen
    }
    pen.setDashPattern(dashes);
  }
  return pen;
}

void PaintPath(QPainter& p, const Primitive& item) {
  if (const std::optional<QRectF> rect = AsRectangle(item.Shape)) {
    if (!item.Stroke) {
      p.fillRect(*rect, p.brush());
    } else {
      p.drawRect(*rect);
    }
    return;
  }
  if (!item.Fill && IsPolylines(item.Shape)) {
    QPolygonF line;
    const auto flush = [&] {
      if (line.size() > 1) {
        p.drawPolyline(line);
      }
      line.clear();
    };
    for (const PathSegment& s : item.Shape.Segments) {
      if (s.Type == Kind::Move) {
        flush();
      }
      line << Qp(s.To);
    }
    flush();
    return;
  }
  p.drawPath(PainterPath(item.Shape));
}

void PaintText(QPainter& p, const Primitive& item) {
  const PreparedText& t = Prepared(item);
  double x = item.At.X;
  if (item.Anchor != sdyav::TextAnchor::Start) {
    // Placed by the engine's measure, as every front end places it.
    const double width = sdyav::TextWidth(item.Text, item.Size, item.Weight);
    x -= item.Anchor == sdyav::TextAnchor::Middle ? width / 2 : width;
  }
  p.setFont(t.Font);
  p.setPen(Qc(item.Fill.value_or(sdyav::Colour{})));
  p.drawStaticText(QPointF(x, item.At.Y - t.Ascent), t.Text);
}

// The raster of a data: URL in base64, the only kind the hosts make. The
// report paints the same map again for every page it is asked for: the
// last one is kept.
const QImage& Raster(const std::string& href) {
  static std::string last;
  static QImage image;
  if (href != last) {
    last = href;
    image = QImage();
    const std::string_view url(href);
    const std::size_t comma = url.find(',');
    if (url.starts_with("data:") && comma != std::string_view::npos &&
        url.substr(0, comma).ends_with(";base64")) {
      image = QImage::fromData(QByteArray::fromBase64(QByteArray::fromRawData(
          href.data() + comma + 1,
          static_cast<qsizetype>(href.size() - comma - 1))));
    }
  }
  return image;
}

void PaintImage(QPainter& p, const Primitive& item) {
  const QImage& image = Raster(item.Href);
  if (image.isNull()) {
    return;
  }
  p.save();
  p.translate(Qp(item.At));
  if (item.Turn != 0) {
    p.rotate(qRadiansToDegrees(item.Turn));
  }
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.drawImage(QRectF(0, 0, item.Width, item.Height), image);
  p.restore();
}

void PaintItems(QPainter& p, const sdyav::Group& g) {
  p.save();
  if (g.Clip) {
    if (const std::optional<QRectF> rect = AsRectangle(*g.Clip)) {
      p.setClipRect(*rect);
    } else {
      p.setClipPath(PainterPath(*g.Clip));
    }
  }
  for (const Primitive& item : g.Items) {
    p.setRenderHint(QPainter::Antialiasing, !item.Crisp);
    if (item.Type == Primitive::Kind::Text) {
      PaintText(p, item);
      continue;
    }
    if (item.Type == Primitive::Kind::Image) {
      PaintImage(p, item);
      continue;
    }
    p.setPen(Pen(item.Stroke));
    p.setBrush(item.Fill ? QBrush(Qc(*item.Fill)) : QBrush(Qt::NoBrush));
    if (item.Type == Primitive::Kind::Circle) {
      p.drawEllipse(Qp(item.Centre), item.Radius, item.Radius);
    } else {
      PaintPath(p, item);
    }
  }
  p.restore();
}

}  // namespace

QFont PictureFont(double size, sdyav::FontWeight weight) {
  QStringList families;
  for (const std::string_view family : sdyav::kPictureFontFamilies) {
    families << QString::fromUtf8(family.data(),
                                  static_cast<qsizetype>(family.size()));
  }
  QFont font;
  font.setFamilies(families);
  font.setPixelSize(qRound(size));
  font.setBold(weight == sdyav::FontWeight::Bold);
  // The engine measures without kerning, by the font's own advances.
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

void PaintDrawing(QPainter& p, const sdyav::Drawing& drawing) {
  p.save();
  p.setRenderHint(QPainter::TextAntialiasing, true);
  for (const sdyav::Group& g : drawing.Groups) {
    if (g.Place.IsIdentity()) {
      PaintItems(p, g);
    } else {
      PaintItems(p, sdyav::Placed(g));
    }
  }
  p.restore();
}
