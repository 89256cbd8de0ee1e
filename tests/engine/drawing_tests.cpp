// The picture as data: the font's measure, the SVG writer and the zone's
// drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../support/memory_host.h"
#include "sdyav/map_frame.h"
#include "sdyav/map_overlay.h"
#include "sdyav/map_view.h"
#include "sdyav/schematic_situation.h"
#include "sdyav/svg.h"
#include "sdyav/text_metrics.h"
#include "sdyav/zone_drawing.h"

namespace sdyav {
namespace {

TEST(FontMetrics, WidthsAreTheFontsAdvances) {
  const struct {
    const char* text;
    FontWeight weight;
    double width;  // font units of 2048 to the em, at 2048 px
  } cases[] = {
      {"0", FontWeight::Regular, 1139},
      {"00", FontWeight::Regular, 2278},
      {"Ж", FontWeight::Regular, 1891},
      {"Ж", FontWeight::Bold, 1851},
      {"м", FontWeight::Regular, 1408},
      {"м", FontWeight::Bold, 1515},
      {"", FontWeight::Regular, 0},
      // Missing from the font, and no UTF-8: the glyph drawn instead.
      {"\u066B", FontWeight::Regular, 748},
      {"\xFF", FontWeight::Regular, 748},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(TextWidth(c.text, 2048, c.weight), c.width) << c.text;
  }
  EXPECT_DOUBLE_EQ(TextWidth("0", 12, FontWeight::Regular), 1139 * 12 / 2048.0);
  const FontLineMetrics m = LineMetrics(2048, FontWeight::Regular);
  EXPECT_DOUBLE_EQ(m.Ascent, 1854);
  EXPECT_DOUBLE_EQ(m.Descent, 434);
  EXPECT_DOUBLE_EQ(m.LineSpacing, 1854 + 434 + 67);
}

TEST(FontMetrics, WrapsAtSpacesWhereALineWouldBeTooWide) {
  const double w = TextWidth("один два", 12, FontWeight::Regular);
  const double time = TextWidth("через 2 ч 46", 12, FontWeight::Regular);
  const struct {
    const char* text;
    double width;
    std::vector<std::string> lines;
  } cases[] = {
      {"один два три", 1000, {"один два три"}},
      {"один два три", w, {"один два", "три"}},
      {"один два три", w - 0.01, {"один", "два три"}},
      {"один\nдва три", 1000, {"один", "два три"}},
      {"длинноеслово два", 5, {"длинноеслово", "два"}},
      {"", 100, {""}},
      // Never a number on one line and its unit on the next.
      {"через 2 ч 46 мин", time, {"через 2 ч", "46 мин"}},
      {"до 500 м", 1, {"до", "500 м"}},
      {"в 2022 году 5", 1, {"в", "2022 году", "5"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WrapText(c.text, 12, FontWeight::Regular, c.width), c.lines)
        << c.text;
  }
}

TEST(Svg, NumbersToTwoDecimalsWithAPoint) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{0, "0"},         {12, "12"},       {0.5, "0.5"},
               {-0.001, "0"},    {1.005, "1"},     {2.675, "2.68"},
               {-3.25, "-3.25"}, {1e6, "1000000"}, {NAN, "0"}};
  for (const auto& c : cases) {
    EXPECT_EQ(SvgNumber(c.value), c.text) << c.value;
  }
}

TEST(Svg, WritesClipsEscapesAndArcs) {
  Drawing d;
  d.Width = 100;
  d.Height = 50.5;
  d.Title = "a & b";
  Group clipped;
  clipped.Name = "inset";
  clipped.Clip = Path::Rectangle(10, 10, 20, 20);
  Path half;
  half.MoveTo({0, 0}).ArcTo({0, 0}, 10, -std::numbers::pi / 2,
                            std::numbers::pi);
  clipped.Items.push_back(StrokedPath(half, {{0x333333}, 1, {4, 2}}));
  Path whole;
  whole.ArcTo({50, 25}, 5, 0, 2 * std::numbers::pi);
  clipped.Items.push_back(FilledPath(whole, {0xF4A261, 0.5}));
  d.Groups.push_back(clipped);
  Group plain;
  plain.Items.push_back(TextAt({1, 2}, "<\"x\">", 12, FontWeight::Bold,
                               TextAnchor::Middle, {0xC1121F}));
  d.Groups.push_back(plain);

  const std::string svg = WriteSvg(d, "zone");
  EXPECT_EQ(
      svg,
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" "
      "height=\"50.5\" viewBox=\"0 0 100 50.5\" font-family=\"'Liberation "
      "Sans', 'Arial', sans-serif\" font-size=\"12\">\n"
      " <title>a &amp; b</title>\n"
      " <clipPath id=\"zone-1\">\n"
      "  <path d=\"M10 10 L30 10 L30 30 L10 30 Z\"/>\n"
      " </clipPath>\n"
      " <g class=\"inset\" clip-path=\"url(#zone-1)\">\n"
      "  <path d=\"M0 0 L0 -10 A10 10 0 0 1 0 10\" fill=\"none\" "
      "stroke=\"#333333\" stroke-width=\"1\" stroke-dasharray=\"4 2\"/>\n"
      "  <path d=\"M55 25 A5 5 0 0 1 45 25 A5 5 0 0 1 55 25\" "
      "fill=\"#f4a261\" fill-opacity=\"0.5\"/>\n"
      " </g>\n"
      " <text x=\"1\" y=\"2\" font-weight=\"bold\" text-anchor=\"middle\" "
      "fill=\"#c1121f\">&lt;\"x\"&gt;</text>\n"
      "</svg>\n");
}

TEST(Drawing, TransformScalesTurnsAndMovesButKeepsStrokes) {
  Group g;
  g.Place = {2, std::numbers::pi / 2, 100, 10};
  Path p;
  p.MoveTo({1, 0}).ArcTo({0, 0}, 3, 0, 1);
  g.Items.push_back(StrokedPath(p, {{0}, 1.5, {4, 2}}));
  g.Items.push_back(Circle({0, 1}, 2, std::nullopt, std::nullopt));
  const Group placed = Placed(g);
  EXPECT_TRUE(placed.Place.IsIdentity());
  const PathSegment& move = placed.Items[0].Shape.Segments[0];
  EXPECT_NEAR(move.To.X, 100, 1e-9);  // (1, 0) turned to (0, 1), twice as far
  EXPECT_NEAR(move.To.Y, 12, 1e-9);
  const PathSegment& arc = placed.Items[0].Shape.Segments[1];
  EXPECT_DOUBLE_EQ(arc.Radius, 6);
  EXPECT_DOUBLE_EQ(arc.Start, std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(arc.Sweep, 1);
  EXPECT_DOUBLE_EQ(placed.Items[0].Stroke->Width, 1.5);
  EXPECT_NEAR(placed.Items[1].Centre.X, 98, 1e-9);
  EXPECT_DOUBLE_EQ(placed.Items[1].Radius, 4);
}

// A raster in its rectangle: placed, scaled and turned as the paths about
// it, written as SVG's <image> with its URL as given.
TEST(Drawing, ImageKeepsItsRectangleThroughTheTransform) {
  Group g;
  g.Place = {2, std::numbers::pi / 2, 100, 10};
  g.Items.push_back(ImageAt({1, 0}, 30, 20, "data:image/png;base64,a+b/c=="));
  const Primitive image = Placed(g).Items[0];
  EXPECT_EQ(image.Type, Primitive::Kind::Image);
  EXPECT_NEAR(image.At.X, 100, 1e-9);
  EXPECT_NEAR(image.At.Y, 12, 1e-9);
  EXPECT_DOUBLE_EQ(image.Width, 60);
  EXPECT_DOUBLE_EQ(image.Height, 40);
  EXPECT_DOUBLE_EQ(image.Turn, std::numbers::pi / 2);

  Drawing d;
  d.Width = 200;
  d.Height = 100;
  d.Groups.push_back(g);
  Group plain;
  plain.Items.push_back(ImageAt({0.5, 1}, 10.25, 5, "a&b\"c"));
  d.Groups.push_back(plain);
  const std::string svg = WriteSvg(d);
  EXPECT_NE(svg.find("\n <image x=\"100\" y=\"12\" width=\"60\" "
                     "height=\"40\" preserveAspectRatio=\"none\" "
                     "transform=\"rotate(90 100 12)\" "
                     "href=\"data:image/png;base64,a+b/c==\"/>\n"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("\n <image x=\"0.5\" y=\"1\" width=\"10.25\" "
                     "height=\"5\" preserveAspectRatio=\"none\" "
                     "href=\"a&amp;b&quot;c\"/>\n"),
            std::string::npos)
      << svg;
}

ForecastData Describe(std::array<int, kChoiceCount> positions,
                      const char* quantity, const char* distance) {
  testing::MemoryHost host;
  host.separator = ",";
  ForecastEngine engine(host);
  engine.StartUp();
  host.positions = positions;
  host.quantity = quantity;
  host.distance = distance;
  engine.LoadAllFactors();
  engine.Recalculate();
  return DescribeShownForecast(engine.State(), host);
}

const Primitive* Find(const Group& g, const std::string& name) {
  for (const Primitive& p : g.Items) {
    if (p.Name == name) {
      return &p;
    }
  }
  return nullptr;
}

TEST(ZoneDrawing, ZoneIsTheTriangleCutByTheSectorsArc) {
  // Convection: width 0.8 of the depth, in a 45° sector.
  const ForecastData d = Describe({0, 2, 2, 0, 0}, "10000", "3000");
  ASSERT_EQ(d.SectorAngle, 45);
  const double depth = static_cast<double>(d.Result.Depth);
  const Group shapes = ZoneShapes(d);
  const Primitive* zone = Find(shapes, "zone-shape");
  ASSERT_NE(zone, nullptr);
  // Apex, arc about it of the depth's radius, back: the depth along the
  // axis is the depth, every point within the sector.
  const auto& s = zone->Shape.Segments;
  ASSERT_EQ(s.size(), 3U);
  EXPECT_EQ(s[1].Type, PathSegment::Kind::Arc);
  EXPECT_DOUBLE_EQ(s[1].Radius, depth);
  EXPECT_NEAR(s[1].Start, -std::atan(0.4), 1e-6);
  EXPECT_NEAR(s[1].Start + s[1].Sweep, std::atan(0.4), 1e-6);
  EXPECT_LE(std::fabs(s[1].Start), 22.5 * std::numbers::pi / 180);
  // Seen only to a tenth of the depth: the sides to there, the sector's
  // rays too.
  const Group near = ZoneShapes(d, depth / 10);
  for (const Primitive& p : near.Items) {
    for (const PathSegment& seg : p.Shape.Segments) {
      EXPECT_NE(seg.Type, PathSegment::Kind::Arc);
      EXPECT_LE(seg.To.X, depth / 10 + 1e-6);
    }
  }
  // No zone, no shapes.
  EXPECT_TRUE(ZoneShapes(Describe({0, 0, 0, 0, 0}, "0", "1000")).Items.empty());
}

TEST(ZoneDrawing, OnePictureOfPrimitives) {
  const ForecastData d = Describe({0, 0, 0, 0, 0}, "10000", "1000");
  const ZonePicture z = DrawZone(d, {680, 600});
  EXPECT_EQ(z.Picture.Width, 680);
  std::string texts;
  int clips = 0;
  for (const Group& g : z.Picture.Groups) {
    clips += g.Clip ? 1 : 0;
    for (const Primitive& p : g.Items) {
      if (p.Type == Primitive::Kind::Text) {
        texts += p.Text + '\n';
      }
    }
  }
  EXPECT_EQ(clips, 2);  // the diagram and the inset
  for (const char* text :
       {"Ветер 1 м/с", "180°", "Источник", "зона заражения",
        "зона возможного заражения, 180°", "источник", "объект в зоне",
        "объект вне зоны", "Глубина зоны заражения: 128934,84 м",
        "Скорость переноса заражённого воздуха: 2,00 м/с",
        "Объект экономики, 1000 м", "облако подойдёт через 8 мин 20 с"}) {
    EXPECT_NE(texts.find(std::string(text) + '\n'), std::string::npos) << text;
  }
  // The verdict, bold, broken to the picture's width.
  const ZonePicture narrow = DrawZone(d, {400, 600});
  double widest = 0;
  int boldLines = 0;
  for (const Group& g : narrow.Picture.Groups) {
    for (const Primitive& p : g.Items) {
      if (p.Weight == FontWeight::Bold) {
        ++boldLines;
        widest = std::max(widest, TextWidth(p.Text, p.Size, p.Weight));
      }
    }
  }
  EXPECT_EQ(boldLines, 2);
  EXPECT_LE(widest, 400 - 16);
}

// Beyond the way the air goes in the horizon, a mark across the sector at
// that way's end, on the scale of the zone, and the warning in the legend;
// within it, neither.
TEST(ZoneDrawing, TravelLimitMarkedAcrossTheSector) {
  const auto marks = [](const ZonePicture& z) {
    std::vector<const Primitive*> found;
    for (const Group& g : z.Picture.Groups) {
      for (const Primitive& p : g.Items) {
        if (p.Name == "zone-travel") {
          found.push_back(&p);
        }
      }
    }
    return found;
  };
  const auto texts = [](const ZonePicture& z) {
    std::string all;
    for (const Group& g : z.Picture.Groups) {
      for (const Primitive& p : g.Items) {
        all += p.Text + '\n';
      }
    }
    return all;
  };
  // Ammonia by default: 128.9 km against 28.8 km, the object in an inset.
  const ForecastData beyond = Describe({0, 0, 0, 0, 0}, "10000", "1000");
  const ZonePicture z = DrawZone(beyond, {680, 600});
  const auto found = marks(z);
  ASSERT_EQ(found.size(), 1U);
  const ZonePlan& l = z.Plan;
  ASSERT_TRUE(l.HasTravelMark);
  EXPECT_DOUBLE_EQ(l.TravelX, l.Source.X + 28800 * l.Scale);
  EXPECT_LT(l.TravelX, l.Source.X + l.DepthPixels);
  // A 180° sector: the line spans it, within the diagram.
  EXPECT_LT(l.TravelTop, l.Source.Y - 100);
  EXPECT_GT(l.TravelBottom, l.Source.Y + 100);
  EXPECT_GE(l.TravelTop, z.Diagram.Top);
  EXPECT_LE(l.TravelBottom, z.Diagram.Bottom());
  const std::string all = texts(z);
  EXPECT_NE(all.find("Гп = 28,8 км (4 ч)\n"), std::string::npos) << all;
  EXPECT_NE(all.find("Глубина по расчёту 128,9 км больше пути"),
            std::string::npos)
      << all;

  // 25 kg: 2375 m, well within 28.8 km.
  const ZonePicture within =
      DrawZone(Describe({0, 0, 0, 0, 0}, "25", "1000"), {680, 600});
  EXPECT_TRUE(marks(within).empty());
  EXPECT_FALSE(within.Plan.HasTravelMark);
  EXPECT_EQ(texts(within).find("Гп"), std::string::npos);

  // No substance: no zone, and the object's label says so.
  const ZonePicture none =
      DrawZone(Describe({0, 0, 0, 0, 0}, "0", "1000"), {680, 600});
  EXPECT_TRUE(marks(none).empty());
  EXPECT_NE(texts(none).find("зоны заражения нет\n"), std::string::npos);
  EXPECT_NE(texts(none).find("Зоны заражения нет\n"), std::string::npos);
}

// Every text of the picture can be read: no line runs through it, unless
// painted before it and hidden by a backdrop painted between.
struct Box {
  double Left, Top, Right, Bottom;
};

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

Box Bounds(const Path& path) {
  Box b{1e300, 1e300, -1e300, -1e300};
  for (const PathSegment& s : path.Segments) {
    b = {std::min(b.Left, s.To.X), std::min(b.Top, s.To.Y),
         std::max(b.Right, s.To.X), std::max(b.Bottom, s.To.Y)};
  }
  return b;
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

// The texts that a line runs through, unhidden; the lines of the group
// named ground lie under every text, as the map does.
std::vector<std::string> CrossedTexts(const Drawing& drawing,
                                      const std::string& ground = "") {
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
            cover.Fill->Rgb == zonepalette::kBackground &&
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

TEST(ZoneDrawing, NoLineRunsThroughAText) {
  struct Case {
    const char* What;
    std::array<int, kChoiceCount> Positions;
    const char* Quantity;
    const char* Distance;
  };
  const Case cases[] = {
      {"default: the inset, the travel limit",
       {0, 0, 0, 0, 0},
       "10000",
       "1000"},
      {"far object: the axis broken", {2, 2, 5, 1, 1}, "1", "90000"},
      {"quantity 0: no zone", {0, 0, 0, 0, 0}, "0", "1000"},
      {"convection: width 0.8 of the depth", {0, 2, 2, 0, 0}, "10000", "3000"},
      {"an object at the source", {1, 1, 3, 0, 0}, "500", "0"},
  };
  // The zone window at its smallest and as it opens, the page's, the
  // report's.
  const ZonePictureOptions sizes[] = {
      {540, 470},
      {560, 590},
      {680, 600},
      {700, 420, ZoneLegend::SymbolsOnly, true}};
  for (const Case& c : cases) {
    const ForecastData d = Describe(c.Positions, c.Quantity, c.Distance);
    for (const ZonePictureOptions& o : sizes) {
      const ZonePicture z = DrawZone(d, o);
      EXPECT_EQ(CrossedTexts(z.Picture), std::vector<std::string>{})
          << c.What << ", " << o.Width << "x" << o.Height;
      // Within the picture, and an inset's texts within the inset.
      const ZoneBox& inset = z.Plan.InsetBox;
      for (const Group& g : z.Picture.Groups) {
        for (const Primitive& t : g.Items) {
          if (t.Type != Primitive::Kind::Text) {
            continue;
          }
          const double w = TextWidth(t.Text, t.Size, t.Weight);
          const double left = t.Anchor == TextAnchor::Start    ? t.At.X
                              : t.Anchor == TextAnchor::Middle ? t.At.X - w / 2
                                                               : t.At.X - w;
          EXPECT_GE(left, 0) << t.Text << ", " << o.Width;
          EXPECT_LE(left + w, o.Width) << t.Text << ", " << o.Width;
          EXPECT_LE(t.At.Y, o.Height) << t.Text << ", " << o.Height;
          if (z.Plan.Inset && t.At.X > inset.Left && t.At.X < inset.Right() &&
              t.At.Y > inset.Top && t.At.Y < inset.Bottom()) {
            EXPECT_LE(left + w, inset.Right()) << t.Text << ", " << o.Width;
          }
        }
      }
    }
  }
}

// Every text of the picture, as the renderer places it, with its line box.
struct PlacedText {
  std::string Text;
  Box Line;
};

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

// With the situation's north arrow and objects over it, at the sizes the
// window, the report on paper and the page's report give: no text over
// another, none crossed by a line, none beyond the picture's edge.
TEST(ZoneDrawing, NoTwoTextsOverlapAndAllLieInThePicture) {
  struct Case {
    const char* What;
    std::array<int, kChoiceCount> Positions;
    const char* Quantity;
    const char* Distance;
    int WindFrom = 0;
    std::vector<SituationObject> Objects = {};
  };
  const Case cases[] = {
      {"default: the inset, the travel limit",
       {0, 0, 0, 0, 0},
       "10000",
       "1000"},
      {"chlorine 10 t: far past the travel limit",
       {1, 0, 0, 0, 0},
       "10000",
       "1000"},
      {"quantity 0: no zone", {0, 0, 0, 0, 0}, "0", "1000"},
      {"convection, wind 5 m/s", {0, 2, 4, 0, 0}, "10000", "1000"},
      {"far object: the axis broken", {2, 2, 5, 1, 1}, "1", "90000"},
      {"chlorine, an object near the source: the inset",
       {1, 0, 0, 0, 0},
       "10000",
       "50"},
      {"an object at the source", {1, 1, 3, 0, 0}, "500", "0"},
      {"wind from 135°, one more object",
       {0, 0, 0, 0, 0},
       "10000",
       "1000",
       135,
       {{"Школа", std::nullopt, 3000, 90}}},
      {"five objects that fall on one spot",
       {0, 0, 0, 0, 0},
       "10000",
       "1000",
       0,
       {{"Объект 1", std::nullopt, 150, 90},
        {"Объект 2", std::nullopt, 200, 90},
        {"Объект 3", std::nullopt, 250, 90},
        {"Объект 4", std::nullopt, 300, 90},
        {"Объект 5", std::nullopt, 350, 90}}},
  };
  // The zone window at its smallest and as it opens, the report's on paper
  // (wide and short when the objects table shares the page), the page's
  // report, a large window.
  const ZonePictureOptions sizes[] = {
      {540, 470},
      {560, 590},
      {700, 420, ZoneLegend::SymbolsOnly, true},
      {700, 210, ZoneLegend::SymbolsOnly, true},
      {640, 400, ZoneLegend::SymbolsOnly, true},
      {1200, 900},
  };
  for (const Case& c : cases) {
    const ForecastData d = Describe(c.Positions, c.Quantity, c.Distance);
    const std::vector<ObjectRow> rows = BuildObjectsTable(
        d, ZoneGeometry(d, c.WindFrom), c.Objects, MapFrame());
    for (const ZonePictureOptions& o : sizes) {
      ZonePicture z = DrawZone(d, o);
      AddSchematicSituation(z, rows, c.WindFrom);
      EXPECT_EQ(CrossedTexts(z.Picture), std::vector<std::string>{})
          << c.What << ", " << o.Width << "x" << o.Height;
      const std::vector<PlacedText> texts = SeenTexts(z.Picture);
      const std::string where = std::string(c.What) + ", " +
                                std::to_string(static_cast<int>(o.Width)) +
                                "x" +
                                std::to_string(static_cast<int>(o.Height));
      for (std::size_t i = 0; i < texts.size(); ++i) {
        const Box& a = texts[i].Line;
        EXPECT_TRUE(a.Left >= 0 && a.Top >= 0 && a.Right <= o.Width &&
                    a.Bottom <= o.Height)
            << "\"" << texts[i].Text << "\" leaves the picture, " << where;
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
          const Box& b = texts[j].Line;
          // Half a pixel of the line boxes may touch: ink never reaches it.
          const bool overlap = a.Left + 0.5 < b.Right &&
                               b.Left + 0.5 < a.Right &&
                               a.Top + 0.5 < b.Bottom && b.Top + 0.5 < a.Bottom;
          EXPECT_FALSE(overlap) << "\"" << texts[i].Text << "\" over \""
                                << texts[j].Text << "\", " << where;
        }
      }
    }
  }
}

// The overlay over the officer's map in the frames the window, the saved
// picture and the report give it, with what the situations put on it: no
// text over another, none crossed by a mark's line, none beyond the view.
// The zone's own lines are ground, as the map is: a label's backing keeps
// a name readable over them.
TEST(MapOverlay, NoTwoTextsOverlapAndAllLieInTheView) {
  struct Map {
    const char* What;
    SituationMap Map;
    double Width, Height;
    PixelPoint Source;
  };
  const Map maps[] = {
      {"10 m a pixel",
       {"m.png", {{0, 0}, {100, 0}}, 1000, std::nullopt},
       1000,
       800,
       {500, 400}},
      {"2 m a pixel, north turned 30°",
       {"m.png", {{0, 0}, {500, 0}}, 1000, PixelLine{{0, 100}, {50, 13.4}}},
       1000,
       800,
       {500, 400}},
  };
  struct Case {
    const char* What;
    std::array<int, kChoiceCount> Positions;
    const char* Quantity;
    int WindFrom = 0;
    std::vector<SituationObject> Objects = {};
  };
  // Near the view's edges, inside and just outside them, for the whole
  // map, 1:1 and 3:1 round the source.
  std::vector<SituationObject> edges;
  for (const auto& [x, y] : {std::pair{2.0, 400.0},
                             {998, 10},
                             {500, 798},
                             {995, 795},
                             {104, 400},
                             {896, 126},
                             {500, 676},
                             {369, 400},
                             {630, 309},
                             {362, 450},
                             {520, 496}}) {
    edges.push_back({"У края " + std::to_string(static_cast<int>(x)) + "," +
                         std::to_string(static_cast<int>(y)),
                     PixelPoint{x, y}, 0, 0});
  }
  const Case cases[] = {
      {"default", {0, 0, 0, 0, 0}, "10000"},
      {"chlorine 10 t: the travel limit", {1, 0, 0, 0, 0}, "10000", 270},
      {"quantity 0: no zone", {0, 0, 0, 0, 0}, "0", 90},
      {"wind from 135°, objects",
       {0, 0, 0, 0, 0},
       "10000",
       135,
       {{"У источника", std::nullopt, 0, 0},
        {"Школа", std::nullopt, 3000, 315},
        {"Дом 1", std::nullopt, 1500, 300},
        {"Дом 2", std::nullopt, 1540, 301},
        {"Дом 3", std::nullopt, 1580, 299},
        {"Больница", std::nullopt, 800, 45},
        {"Ферма", std::nullopt, 400, 135}}},
      {"objects near the view's edges", {1, 0, 0, 0, 0}, "10000", 180, edges},
  };
  for (const Map& m : maps) {
    for (const Case& c : cases) {
      const ForecastData d = Describe(c.Positions, c.Quantity, "1000");
      Situation s;
      s.Map = m.Map;
      s.Source = m.Source;
      s.WindFrom = c.WindFrom;
      s.Objects = c.Objects;
      const std::vector<ObjectRow> rows =
          BuildObjectsTable(d, ZoneGeometry(d, c.WindFrom), s.Objects,
                            MapFrame(*s.Map, s.Source));
      const double w = 800;
      const double h = 560;
      const double whole = std::min(w / m.Width, h / m.Height);
      const auto round = [&](double zoom) {
        return MapViewport{
            zoom, {m.Source.X - w / 2 / zoom, m.Source.Y - h / 2 / zoom}, w, h};
      };
      const std::pair<const char*, MapViewport> views[] = {
          {"the whole map", {whole, {0, 0}, w, h}},
          {"1:1", round(1)},
          {"3:1", round(3)},
          {"the report's", FitViewToZone(d, s, m.Width, m.Height, 700, 420)},
      };
      for (const auto& [view, v] : views) {
        const std::string where =
            std::string(m.What) + ", " + c.What + ", " + view;
        const Drawing overlay = DrawMapOverlay(d, s, rows, v);
        EXPECT_EQ(CrossedTexts(overlay, "map-zone"), std::vector<std::string>{})
            << where;
        // The source's mark over every object that lies on it.
        const Point source{(m.Source.X - v.Origin.X) * v.Zoom,
                           (m.Source.Y - v.Origin.Y) * v.Zoom};
        bool sourceDrawn = false;
        for (const Primitive& p : overlay.Groups.back().Items) {
          sourceDrawn = sourceDrawn || p.Name == "source";
          if (p.Name == "object" &&
              std::fabs(p.Centre.X - source.X) < p.Radius + 4 &&
              std::fabs(p.Centre.Y - source.Y) < p.Radius + 4) {
            EXPECT_FALSE(sourceDrawn)
                << "an object hides the source, " << where;
          }
        }
        const std::vector<PlacedText> texts = SeenTexts(overlay);
        for (std::size_t i = 0; i < texts.size(); ++i) {
          const Box& a = texts[i].Line;
          EXPECT_TRUE(a.Left >= 0 && a.Top >= 0 && a.Right <= v.Width &&
                      a.Bottom <= v.Height)
              << "\"" << texts[i].Text << "\" leaves the view, " << where;
          for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const Box& b = texts[j].Line;
            const bool overlap =
                a.Left + 0.5 < b.Right && b.Left + 0.5 < a.Right &&
                a.Top + 0.5 < b.Bottom && b.Top + 0.5 < a.Bottom;
            EXPECT_FALSE(overlap) << "\"" << texts[i].Text << "\" over \""
                                  << texts[j].Text << "\", " << where;
          }
        }
      }
    }
  }
}

TEST(ZoneDrawing, MessageCentred) {
  const Drawing d = DrawZoneMessage(300, 200, "Не указано количество");
  ASSERT_EQ(d.Groups.size(), 1U);
  const Primitive& text = d.Groups[0].Items.back();
  EXPECT_EQ(text.Text, "Не указано количество");
  EXPECT_EQ(text.Anchor, TextAnchor::Middle);
  EXPECT_DOUBLE_EQ(text.At.X, 150);
}

}  // namespace
}  // namespace sdyav
