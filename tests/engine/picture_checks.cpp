#include "picture_checks.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

#include "memory_host.h"
#include "sdyav/engine.h"
#include "sdyav/text_metrics.h"
#include "sdyav/zone_drawing.h"

namespace sdyav::testing {
namespace {

// Whether a point of a-b, walked in quarter pixels, lies inside r.
bool SegmentCrosses(Point a, Point b, const Box& r) {
  const double length = std::hypot(b.X - a.X, b.Y - a.Y);
  const int steps = std::max(1, static_cast<int>(std::ceil(length * 4)));
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const Point p{a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
    if (p.X > r.Left && p.X < r.Right && p.Y > r.Top && p.Y < r.Bottom) {
      return true;
    }
  }
  return false;
}

// The path's pieces as straight lines, arcs in steps of a degree.
std::vector<std::pair<Point, Point>> Pieces(const Path& path) {
  std::vector<std::pair<Point, Point>> out;
  Point at;
  Point start;
  for (const PathSegment& s : path.Segments) {
    switch (s.Type) {
      case PathSegment::Kind::Move:
        at = start = s.To;
        break;
      case PathSegment::Kind::Line:
        out.emplace_back(at, s.To);
        at = s.To;
        break;
      case PathSegment::Kind::Arc: {
        const auto on = [&](double angle) {
          return Point{s.To.X + s.Radius * std::cos(angle),
                       s.To.Y + s.Radius * std::sin(angle)};
        };
        out.emplace_back(at, on(s.Start));
        const int steps = std::max(
            1, static_cast<int>(std::fabs(s.Sweep) * 180 / std::numbers::pi));
        for (int i = 1; i <= steps; ++i) {
          out.emplace_back(on(s.Start + s.Sweep * (i - 1) / steps),
                           on(s.Start + s.Sweep * i / steps));
        }
        at = on(s.Start + s.Sweep);
        break;
      }
      case PathSegment::Kind::Close:
        out.emplace_back(at, start);
        at = start;
        break;
    }
  }
  return out;
}

}  // namespace

ForecastData Describe(std::array<int, kChoiceCount> positions,
                      const char* quantity, const char* distance) {
  MemoryHost host;  // a decimal comma
  ForecastEngine engine(host);
  engine.StartUp();
  host.positions = positions;
  host.quantity = quantity;
  host.distance = distance;
  engine.LoadAllFactors();
  engine.Recalculate();
  return DescribeShownForecast(engine.State(), host);
}

Situation OnMap(int windFrom) {
  Situation s;
  s.Map = SituationMap{
      "a.png", {{0, 0}, {100, 0}}, 1000, std::nullopt, std::nullopt};
  s.Source = {200, 150};
  s.WindFrom = windFrom;
  return s;
}

std::vector<const Primitive*> Named(const Drawing& d, const std::string& name) {
  std::vector<const Primitive*> out;
  for (const Group& g : d.Groups) {
    for (const Primitive& p : g.Items) {
      if (p.Name == name) {
        out.push_back(&p);
      }
    }
  }
  return out;
}

Box Bounds(const Path& path) {
  Box b{1e300, 1e300, -1e300, -1e300};
  for (const PathSegment& s : path.Segments) {
    b = {std::min(b.Left, s.To.X), std::min(b.Top, s.To.Y),
         std::max(b.Right, s.To.X), std::max(b.Bottom, s.To.Y)};
  }
  return b;
}

std::vector<std::string> CrossedTexts(const Drawing& drawing,
                                      const std::string& ground) {
  struct Painted {
    const Primitive* Item;
    std::optional<Box> Clip;
  };
  std::vector<Group> placed;
  for (const Group& g : drawing.Groups) {
    placed.push_back(Placed(g));
  }
  std::vector<Painted> order;
  for (const Group& g : placed) {
    for (const Primitive& p : g.Items) {
      if (!ground.empty() && g.Name == ground && p.Stroke) {
        continue;
      }
      order.push_back(
          {&p, g.Clip ? std::optional(Bounds(*g.Clip)) : std::nullopt});
    }
  }
  std::vector<std::string> crossed;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Primitive& text = *order[i].Item;
    if (text.Type != Primitive::Kind::Text) {
      continue;
    }
    const double w = TextWidth(text.Text, text.Size, text.Weight);
    const double left = text.Anchor == TextAnchor::Start    ? text.At.X
                        : text.Anchor == TextAnchor::Middle ? text.At.X - w / 2
                                                            : text.At.X - w;
    const FontLineMetrics m = LineMetrics(text.Size, text.Weight);
    // The ink's box, a pixel in from the advance and the line's height.
    const Box box{left + 1, text.At.Y - m.Ascent + 1, left + w - 1,
                  text.At.Y + m.Descent - 1};
    for (std::size_t j = 0; j < order.size(); ++j) {
      const Primitive& line = *order[j].Item;
      if (line.Type != Primitive::Kind::Path || !line.Stroke) {
        continue;
      }
      Box seen = box;
      if (order[j].Clip) {
        const Box& c = *order[j].Clip;
        seen = {std::max(seen.Left, c.Left), std::max(seen.Top, c.Top),
                std::min(seen.Right, c.Right), std::min(seen.Bottom, c.Bottom)};
        if (seen.Left >= seen.Right || seen.Top >= seen.Bottom) {
          continue;
        }
      }
      bool runs = false;
      for (const auto& [a, b] : Pieces(line.Shape)) {
        runs = runs || SegmentCrosses(a, b, seen);
      }
      bool hidden = false;
      for (std::size_t k = j + 1; k < i && runs && !hidden; ++k) {
        const Primitive& cover = *order[k].Item;
        if (cover.Type == Primitive::Kind::Path && cover.Fill &&
            cover.Fill->Rgb == picturestyle::kBackground &&
            cover.Fill->Opacity >= 0.8) {
          const Box c = Bounds(cover.Shape);
          hidden = c.Left <= seen.Left && c.Top <= seen.Top &&
                   c.Right >= seen.Right && c.Bottom >= seen.Bottom;
        }
      }
      if (runs && !hidden) {
        crossed.push_back(text.Text);
        break;
      }
    }
  }
  return crossed;
}

std::vector<PlacedText> SeenTexts(const Drawing& drawing) {
  std::vector<PlacedText> out;
  for (const Group& group : drawing.Groups) {
    const Group g = Placed(group);
    const Box clip =
        g.Clip ? Bounds(*g.Clip) : Box{-1e300, -1e300, 1e300, 1e300};
    for (const Primitive& t : g.Items) {
      if (t.Type != Primitive::Kind::Text) {
        continue;
      }
      const double w = TextWidth(t.Text, t.Size, t.Weight);
      const double left = t.Anchor == TextAnchor::Start    ? t.At.X
                          : t.Anchor == TextAnchor::Middle ? t.At.X - w / 2
                                                           : t.At.X - w;
      const FontLineMetrics m = LineMetrics(t.Size, t.Weight);
      const Box line{left, t.At.Y - m.Ascent, left + w, t.At.Y + m.Descent};
      // Wholly clipped away, it is not seen.
      if (line.Right <= clip.Left || line.Left >= clip.Right ||
          line.Bottom <= clip.Top || line.Top >= clip.Bottom) {
        continue;
      }
      out.push_back({t.Text, line});
    }
  }
  return out;
}

}  // namespace sdyav::testing
