#include "sdyav/drawing.h"

#include <cmath>
#include <utility>

namespace sdyav {

Path& Path::MoveTo(Point at) {
  Segments.push_back({PathSegment::Kind::Move, at});
  return *this;
}

Path& Path::LineTo(Point at) {
  Segments.push_back({PathSegment::Kind::Line, at});
  return *this;
}

Path& Path::ArcTo(Point centre, double radius, double start, double sweep) {
  Segments.push_back({PathSegment::Kind::Arc, centre, radius, start, sweep});
  return *this;
}

Path& Path::Close() {
  Segments.push_back({PathSegment::Kind::Close, {}});
  return *this;
}

Path Path::Rectangle(double left, double top, double width, double height) {
  return Polygon({{left, top},
                  {left + width, top},
                  {left + width, top + height},
                  {left, top + height}});
}

Path Path::Polygon(const std::vector<Point>& corners) {
  Path path;
  for (const Point& p : corners) {
    if (path.Segments.empty()) {
      path.MoveTo(p);
    } else {
      path.LineTo(p);
    }
  }
  return path.Close();
}

Point Transform::Apply(Point p) const {
  if (Angle == 0) {
    return {p.X * Scale + Dx, p.Y * Scale + Dy};
  }
  const double c = std::cos(Angle);
  const double s = std::sin(Angle);
  return {(p.X * c - p.Y * s) * Scale + Dx, (p.X * s + p.Y * c) * Scale + Dy};
}

namespace {

Path PlacedPath(const Path& path, const Transform& t) {
  Path out;
  out.Segments.reserve(path.Segments.size());
  for (PathSegment s : path.Segments) {
    s.To = t.Apply(s.To);
    s.Radius *= t.Scale;
    s.Start += t.Angle;
    out.Segments.push_back(s);
  }
  return out;
}

}  // namespace

Group Placed(const Group& group) {
  const Transform& t = group.Place;
  if (t.IsIdentity()) {
    return group;
  }
  Group out;
  out.Name = group.Name;
  if (group.Clip) {
    out.Clip = PlacedPath(*group.Clip, t);
  }
  out.Items.reserve(group.Items.size());
  for (const Primitive& item : group.Items) {
    Primitive p = item;
    p.Shape = PlacedPath(item.Shape, t);
    p.Centre = t.Apply(item.Centre);
    p.Radius = item.Radius * t.Scale;
    p.At = t.Apply(item.At);
    if (item.Type == Primitive::Kind::Image) {
      p.Width = item.Width * t.Scale;
      p.Height = item.Height * t.Scale;
      p.Turn = item.Turn + t.Angle;
    }
    out.Items.push_back(std::move(p));
  }
  return out;
}

Primitive ImageAt(Point topLeft, double width, double height,
                  std::string href) {
  Primitive p;
  p.Type = Primitive::Kind::Image;
  p.At = topLeft;
  p.Width = width;
  p.Height = height;
  p.Href = std::move(href);
  return p;
}

Colour Rgb(std::uint32_t rgb, double opacity) { return {rgb, opacity}; }

StrokeStyle Line(std::uint32_t rgb, double width, std::vector<double> dash) {
  return {Rgb(rgb), width, std::move(dash)};
}

Primitive Named(Primitive p, std::string name) {
  p.Name = std::move(name);
  return p;
}

Path Segment(Point from, Point to) {
  Path path;
  path.MoveTo(from).LineTo(to);
  return path;
}

Primitive FilledPath(Path shape, Colour fill) {
  Primitive p;
  p.Shape = std::move(shape);
  p.Fill = fill;
  return p;
}

Primitive StrokedPath(Path shape, StrokeStyle stroke) {
  Primitive p;
  p.Shape = std::move(shape);
  p.Stroke = std::move(stroke);
  return p;
}

Primitive Circle(Point centre, double radius, std::optional<Colour> fill,
                 std::optional<StrokeStyle> stroke) {
  Primitive p;
  p.Type = Primitive::Kind::Circle;
  p.Centre = centre;
  p.Radius = radius;
  p.Fill = fill;
  p.Stroke = std::move(stroke);
  return p;
}

Primitive TextAt(Point baseline, std::string text, double size,
                 FontWeight weight, TextAnchor anchor, Colour ink) {
  Primitive p;
  p.Type = Primitive::Kind::Text;
  p.At = baseline;
  p.Text = std::move(text);
  p.Size = size;
  p.Weight = weight;
  p.Anchor = anchor;
  p.Fill = ink;
  return p;
}

}  // namespace sdyav
