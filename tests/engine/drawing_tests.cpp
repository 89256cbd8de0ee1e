#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "sdyav/drawing.h"
#include "sdyav/svg.h"

namespace sdyav {
namespace {

TEST(Drawing, TransformScalesTurnsAndMovesButKeepsStrokes) {
  Group g;
  // Place holds scale, turn and shift, with the shift applied last. The circle's centre (0, 1)
  // turns to (-1, 0), doubles to (-2, 0) and moves to (98, 10). Shifting first would turn and
  // scale the shift too.
  g.Place = {2, std::numbers::pi / 2, 100, 10};
  Path p;
  p.MoveTo({1, 0}).ArcTo({0, 0}, 3, 0, 1);
  g.Items.push_back(StrokedPath(p, {{0}, 1.5, {4, 2}}));
  g.Items.push_back(Circle({0, 1}, 2, std::nullopt, std::nullopt));
  const Group placed = Placed(g);
  // Placed works the transform into the coordinates and leaves the identity behind, so placing the
  // result again would change nothing.
  EXPECT_TRUE(placed.Place.IsIdentity());
  const PathSegment& move = placed.Items[0].Shape.Segments[0];
  EXPECT_NEAR(move.To.X, 100, 1e-9);  // (1, 0) turned to (0, 1), twice as far
  EXPECT_NEAR(move.To.Y, 12, 1e-9);
  const PathSegment& arc = placed.Items[0].Shape.Segments[1];
  // Lengths of the shape take the scale, 3 to 6, and the start angle takes the turn, but the sweep
  // is a difference of angles and stays 1. The stroke below keeps its 1.5, so that lines look
  // equally thick at every scale.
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
  // The sides are scaled but not swapped for the quarter turn. The turn is kept apart in Turn,
  // since an upright rectangle alone could not describe a rotated raster.
  EXPECT_DOUBLE_EQ(image.Width, 60);
  EXPECT_DOUBLE_EQ(image.Height, 40);
  EXPECT_DOUBLE_EQ(image.Turn, std::numbers::pi / 2);

  Drawing d;
  d.Width = 200;
  d.Height = 100;
  // The group goes in with its Place still set, so this also checks that WriteSvg applies the
  // transform by itself. The angle is written in degrees, and the rotation is about the image's
  // own corner (100, 12), not about the picture's origin.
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
  // Without a turn there must be no transform attribute. Inside an attribute the double quote has
  // to be escaped as well, because it would otherwise end the value.
  EXPECT_NE(svg.find("\n <image x=\"0.5\" y=\"1\" width=\"10.25\" "
                     "height=\"5\" preserveAspectRatio=\"none\" "
                     "href=\"a&amp;b&quot;c\"/>\n"),
            std::string::npos)
      << svg;
}

}  // namespace
}  // namespace sdyav
