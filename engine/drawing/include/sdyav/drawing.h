// A picture as data: primitives in the picture's own units (pixels of 1/96
// inch, y down), each group in a coordinate system of its own that its
// transform places on the picture. Front ends only render the list, in
// order: the window with QPainter, the page and the saved file as the SVG
// that svg.h writes. Stroke widths, dashes and text sizes are in picture
// units whatever the transform, so a zone laid out in metres keeps its
// lines on a map of any scale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdyav/picture_style.h"
#include "sdyav/text_metrics.h"

namespace sdyav {

struct Point {
  double X = 0;
  double Y = 0;
};

// 0xRRGGBB, and how opaque.
struct Colour {
  std::uint32_t Rgb = 0;
  double Opacity = 1;
};

struct StrokeStyle {
  Colour Ink;
  double Width = 1;
  std::vector<double> Dash;  // on, off, ... in picture units; empty: solid
};

// A path's pieces. Angles are in radians and, with y down, turn from +x
// towards +y (clockwise as seen).
struct PathSegment {
  enum class Kind { Move, Line, Arc, Close };
  Kind Type = Kind::Move;
  Point To;           // Move, Line: the point; Arc: the centre
  double Radius = 0;  // Arc: from its current point's side
  double Start = 0;   // Arc: the angle it starts at (a line leads there)
  double Sweep = 0;   // Arc: how far it turns
};

struct Path {
  std::vector<PathSegment> Segments;

  Path& MoveTo(Point at);
  Path& LineTo(Point at);
  Path& ArcTo(Point centre, double radius, double start, double sweep);
  Path& Close();
  static Path Rectangle(double left, double top, double width, double height);
  static Path Polygon(const std::vector<Point>& corners);
};

enum class TextAnchor { Start, Middle, End };

struct Primitive {
  enum class Kind { Path, Circle, Text, Image };
  Kind Type = Kind::Path;
  // What it shows ("zone-shape"), for a renderer that addresses it, as an
  // SVG class; empty for most.
  std::string Name;
  std::optional<Colour> Fill;
  std::optional<StrokeStyle> Stroke;
  // Only lines along the axes, on whole or half pixels: drawn as well, and
  // several times as fast, without antialiasing.
  bool Crisp = false;

  Path Shape;  // Path

  Point Centre;  // Circle
  double Radius = 0;

  // Text: one line, its baseline starting at At (or centred there, or
  // ending there), in the picture's font; its colour is Fill.
  Point At;
  std::string Text;
  double Size = picturestyle::kTextSize;
  FontWeight Weight = FontWeight::Regular;
  TextAnchor Anchor = TextAnchor::Start;

  // Image: a raster stretched over the rectangle of Width x Height whose
  // top left corner is At, turned by Turn (radians, clockwise as seen)
  // about that corner. Its bytes come from the host already encoded, as
  // the URL Href (a data: URL): the engine never reads or writes them.
  double Width = 0;
  double Height = 0;
  double Turn = 0;
  std::string Href;
};

// Scaled by Scale, turned by Angle (radians, clockwise as seen), then moved
// by (Dx, Dy): lengths keep their ratios and arcs stay arcs.
struct Transform {
  double Scale = 1;
  double Angle = 0;
  double Dx = 0;
  double Dy = 0;

  Point Apply(Point p) const;
  bool IsIdentity() const {
    return Scale == 1 && Angle == 0 && Dx == 0 && Dy == 0;
  }
};

struct Group {
  std::string Name;  // as Primitive::Name
  Transform Place;
  // Nothing of the group is seen outside this region, in its coordinates.
  std::optional<Path> Clip;
  std::vector<Primitive> Items;
};

struct Drawing {
  double Width = 0;
  double Height = 0;
  std::string Title;
  std::vector<Group> Groups;
};

// The group with its transform carried out: the same group in picture
// units, with the identity transform. Renderers draw this.
Group Placed(const Group& group);

// Building blocks.
Primitive FilledPath(Path shape, Colour fill);
Primitive StrokedPath(Path shape, StrokeStyle stroke);
Primitive Circle(Point centre, double radius, std::optional<Colour> fill,
                 std::optional<StrokeStyle> stroke);
Primitive TextAt(Point baseline, std::string text, double size,
                 FontWeight weight = FontWeight::Regular,
                 TextAnchor anchor = TextAnchor::Start, Colour ink = {});
Primitive ImageAt(Point topLeft, double width, double height, std::string href);
Colour Rgb(std::uint32_t rgb, double opacity = 1);
StrokeStyle Line(std::uint32_t rgb, double width = 1,
                 std::vector<double> dash = {});
Primitive Named(Primitive p, std::string name);
Path Segment(Point from, Point to);

}  // namespace sdyav
