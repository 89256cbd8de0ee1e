#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "picture_checks.h"
#include "sdyav/zone_drawing.h"

namespace sdyav {
namespace {

using testing::CrossedTexts;
using testing::Describe;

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

// Beyond the way the air goes in the horizon, the zone and the sector end
// at that way's end, the accepted depth: their arc is marked as the travel
// limit and labelled, and the legend warns; within it, neither.
TEST(ZoneDrawing, ZoneEndsAtTheTravelLimitBeyondIt) {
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
  EXPECT_DOUBLE_EQ(l.DepthPixels, 28800 * l.Scale);
  // A 180° sector: the arc spans it, within the diagram.
  EXPECT_GE(l.Source.Y - l.DepthPixels, z.Diagram.Top);
  EXPECT_LE(l.Source.X + l.DepthPixels, z.Diagram.Right());
  ASSERT_TRUE(l.HasTravelLabel);
  const ZoneBox label = LayOutZoneLabel(l.TravelLabel).Box;
  EXPECT_GE(label.Left, z.Diagram.Left);
  EXPECT_LE(label.Right(), z.Diagram.Right());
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
