#include "sdyav/zone_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "sdyav/format.h"
#include "sdyav/label_room.h"
#include "sdyav/picture_style.h"
#include "sdyav/text_metrics.h"
#include "sdyav/zone_drawing.h"

namespace sdyav {
namespace {

constexpr double kMarginLeft = 40;
constexpr double kMarginRight = 24;
constexpr double kMarginTop = 34;
constexpr double kMarginBottom = 40;
namespace style = picturestyle;
// An object farther than this many depths lies beyond a break of the axis.
constexpr double kFarRatio = 3;

std::string ObjectText(const ForecastData& d, std::string_view separator) {
  std::string text = "Объект экономики, " + FormatLength(d.Distance, separator);
  if (d.NoZone) {
    text += "\nзоны заражения нет";
  } else if (d.InZone) {
    text += "\nоблако подойдёт " + ArrivalPhrase(d.ArrivalText);
  } else {
    text += "\nвне зоны заражения\nзаражённый воздух подойдёт " +
            ArrivalPhrase(d.ArrivalText);
  }
  return text;
}

ZoneScaleBar ScaleBar(ZonePoint left, double scale, double room,
                      std::string_view separator) {
  ZoneScaleBar bar;
  bar.Left = left;
  const double length = NiceLength(room / scale);
  if (length > 0) {
    bar.Pixels = length * scale;
    bar.Text = FormatLength(length, separator);
  }
  return bar;
}

double Width(std::string_view text) {
  return TextWidth(text, style::kTextSize, FontWeight::Regular);
}

// A label's box with the backdrop it is drawn on.
ZoneBox Backed(const ZoneBox& b) {
  return {b.Left - 2, b.Top, b.Width + 4, b.Height};
}

// Each line of a label by itself: beside a short line there is room.
void TakeLines(const ZoneLabelLines& label, double spacing,
               std::vector<ZoneBox>& taken) {
  double top = label.Box.Top;
  for (const std::string& line : label.Lines) {
    taken.push_back(Backed({label.Box.Left, top, Width(line), spacing}));
    top += spacing;
  }
}

// A label that PlaceZoneLabel puts exactly at box, inside its bounds.
ZoneLabel LabelAt(ZoneLabel label, const ZoneBox& box) {
  label.Anchor = {box.Left + box.Width / 2,
                  box.Top - style::kObjectRadius - style::kLabelGap};
  label.Above = false;
  return label;
}

// Moves the travel limit's label and the sector's angle, in that order,
// off what the other texts and marks take; each goes where it was planned
// if that is free, and is left out where nothing is (the legend and the
// report say both). Fills the plan's Taken.
void ClearLabels(ZonePlan& l, const ZoneBox& diagram) {
  const FontLineMetrics font =
      LineMetrics(style::kTextSize, FontWeight::Regular);
  const double spacing = font.LineSpacing;
  std::vector<ZoneBox>& taken = l.Taken;
  // The wind's text and its arrow.
  taken.push_back(
      {l.WindAt.X, l.WindAt.Y, Width(l.WindText) + 8 + 46, spacing});
  // The source's mark, with the inset's frame round it, and its text.
  taken.push_back({l.Source.X - 9, l.Source.Y - 9, 18, 18});
  taken.push_back(
      Backed({l.SourceAt.X, l.SourceAt.Y, Width(l.SourceText), spacing}));
  if (l.AxisBreak) {
    taken.push_back({l.BreakX - 6, l.Source.Y - 8, 12, 16});
    TakeLines(LayOutZoneLabel(l.BreakLabel), spacing, taken);
  }
  if (l.Inset) {
    taken.push_back(l.InsetBox);
  }
  taken.push_back({l.Object.X - style::kObjectRadius,
                   l.Object.Y - style::kObjectRadius, 2 * style::kObjectRadius,
                   2 * style::kObjectRadius});
  TakeLines(LayOutZoneLabel(l.ObjectLabel), spacing, taken);
  if (l.MainBar.Pixels > 0) {
    taken.push_back({l.MainBar.Left.X - 2, l.MainBar.Left.Y - 4,
                     std::max(l.MainBar.Pixels, Width(l.MainBar.Text)) + 4,
                     8 + spacing});
  }

  // The travel limit's label and the sector's angle go where those leave
  // room, each box (the backing itself, where there is one) whole inside
  // the diagram.
  LabelRoom room(diagram, LabelMargins{});
  room.Taken = std::move(taken);

  // The lines that the sector's angle, drawn first without a backdrop,
  // must stay clear of.
  std::vector<std::pair<ZonePoint, ZonePoint>> lines;
  if (l.Inset) {
    lines.emplace_back(ZonePoint{l.Source.X + 9, l.Source.Y + 9},
                       ZonePoint{l.InsetBox.Left, l.InsetBox.Top});
  }

  if (l.HasTravelMark) {
    // Outside the arc beside a point of it, the axis's end first, then
    // nearer the sector's edges; above or below the point where the side
    // is taken.
    const ZoneBox planned = LayOutZoneLabel(l.TravelLabel).Box;
    const double w = planned.Width;
    const double h = planned.Height;
    const double r = l.DepthPixels;
    const double edge = std::min(l.HalfAngle, std::numbers::pi / 2);
    std::vector<ZoneLabel> places;
    for (const double share : {0.0, 0.3, -0.3, 0.6, -0.6, 0.9, -0.9}) {
      const double a = edge * share;
      const ZonePoint at{l.Source.X + r * std::cos(a),
                         l.Source.Y - r * std::sin(a)};
      places.push_back(LabelAt(l.TravelLabel, {at.X + 6, at.Y - h / 2, w, h}));
      ZoneLabel above = l.TravelLabel;
      above.Anchor = at;
      above.Above = true;
      places.push_back(above);
      ZoneLabel below = above;
      below.Above = false;
      places.push_back(below);
    }
    std::vector<ZoneBox> boxes;
    for (const ZoneLabel& place : places) {
      boxes.push_back(Backed(LayOutZoneLabel(place).Box));
    }
    if (const auto i = room.TakeFirst(boxes)) {
      l.TravelLabel = places[*i];
      l.HasTravelLabel = true;
    }
  }

  if (l.HasSectorText) {
    // Where planned, or the same place mirrored below the axis, as clear
    // of the sector's edges and arc.
    const double w = Width(l.SectorText);
    const double baselines[] = {l.SectorAt.Y, 2 * l.Source.Y - l.SectorAt.Y +
                                                  font.Ascent - font.Descent};
    std::vector<ZoneBox> boxes;
    for (const double baseline : baselines) {
      boxes.push_back({l.SectorAt.X, baseline - font.Ascent, w, font.Height});
    }
    room.Lines = lines;
    const auto i = room.TakeFirst(boxes);
    l.HasSectorText = i.has_value();
    if (i) {
      l.SectorAt.Y = baselines[*i];
    }
  }
  // The lines, for what is added later: in short pieces, each its box.
  for (const auto& [from, to] : lines) {
    const double length = std::hypot(to.X - from.X, to.Y - from.Y);
    const int pieces = std::max(1, static_cast<int>(std::ceil(length / 8)));
    for (int i = 0; i < pieces; ++i) {
      const double t0 = static_cast<double>(i) / pieces;
      const double t1 = static_cast<double>(i + 1) / pieces;
      const ZonePoint a{from.X + (to.X - from.X) * t0,
                        from.Y + (to.Y - from.Y) * t0};
      const ZonePoint b{from.X + (to.X - from.X) * t1,
                        from.Y + (to.Y - from.Y) * t1};
      room.Taken.push_back({std::min(a.X, b.X) - 1, std::min(a.Y, b.Y) - 1,
                            std::fabs(b.X - a.X) + 2,
                            std::fabs(b.Y - a.Y) + 2});
    }
  }
  l.Taken = std::move(room.Taken);
}

}  // namespace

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

ZoneBox ZoneDiagramBox(const ZoneBox& area, double lineSpacing,
                       bool fullLegend) {
  ZoneBox diagram = area;
  // The full legend's verdict may take a line or two, and the travel
  // limit's warning two more.
  diagram.Height -= lineSpacing * (fullLegend ? 13.5 : 2.6);
  return diagram;
}

ZonePlan PlanZone(const ForecastData& d, const ZoneBox& diagram,
                  double textHeight, std::string_view separator) {
  ZonePlan l;
  const double width =
      std::max(diagram.Width - kMarginLeft - kMarginRight, 10.0);
  const double height =
      std::max(diagram.Height - kMarginTop - kMarginBottom, 10.0);
  l.Source = {diagram.Left + kMarginLeft,
              diagram.Top + kMarginTop + height / 2};
  // The zone as far as the accepted depth; its sides' slope that of the
  // calculated depth and width.
  const double depth = d.AcceptedDepth;
  const double distance = d.Distance;
  l.HalfAngle = std::min(d.SectorAngle / 2.0, 90.0) * std::numbers::pi / 180;
  const double halfHeight = depth * std::sin(l.HalfAngle);

  if (!(depth > 0)) {
    l.Scale = width / std::max(distance, 1.0);
  } else if (distance <= depth) {
    l.Scale = std::min(width / depth, height / 2 / halfHeight);
  } else if (distance <= kFarRatio * depth) {
    l.Scale = std::min(width / distance, height / 2 / halfHeight);
  } else {
    l.AxisBreak = true;
    l.Scale = std::min(width * 0.6 / depth, height / 2 / halfHeight);
  }
  l.DepthPixels = depth > 0 ? depth * l.Scale : 0;
  l.Slope = depth > 0 ? static_cast<double>(d.Result.Width) / 2 /
                            static_cast<double>(d.Result.Depth)
                      : 0;
  l.Object = {l.Source.X + (l.AxisBreak ? width : distance * l.Scale),
              l.Source.Y};

  if (distance > 0 && !l.AxisBreak && distance * l.Scale < kInsetCrowded) {
    l.Inset = true;
    const double w = std::max(diagram.Width * 0.4, 160.0);
    const double h = std::max(diagram.Height * 0.34, 90.0);
    l.InsetBox = {diagram.Right() - w - 6, diagram.Bottom() - kMarginBottom - h,
                  w, h};
    // Low in the inset: its title and the object's label stand above.
    l.InsetSource = {l.InsetBox.Left + 22, l.InsetBox.Top + h * 0.64};
    l.InsetScale = (w * 0.55) / distance;
    l.Object = {l.InsetSource.X + distance * l.InsetScale, l.InsetSource.Y};
  }

  l.WindText = "Ветер " + std::to_string(d.WindSpeed) + " м/с";
  l.WindAt = {diagram.Left + 8, diagram.Top + 6};

  // The sector's angle inside it, clear of its edge.
  l.SectorText = std::to_string(d.SectorAngle) + "°";
  if (d.Result.Depth > 0) {
    l.HasSectorText = true;
    const double half = l.HalfAngle * 0.6;
    // At 0.8 of the radius, or nearer the source where the text's far
    // corner would reach the arc: within 0.92 of it.
    const double w =
        TextWidth(l.SectorText, style::kTextSize, FontWeight::Regular);
    const double b = w * std::cos(half) + textHeight * std::sin(half);
    const double reach = 0.92 * l.DepthPixels;
    const double fits =
        -b +
        std::sqrt(std::max(
            b * b - (w * w + textHeight * textHeight - reach * reach), 0.0));
    const double r =
        l.DepthPixels * 0.8 > fits && fits > 0 ? fits : l.DepthPixels * 0.8;
    l.SectorAt = {l.Source.X + r * std::cos(half),
                  std::max(l.Source.Y - r * std::sin(half),
                           diagram.Top + kMarginTop + textHeight)};
  }

  l.SourceText = "Источник";
  l.SourceAt = {diagram.Left + 4, l.Source.Y + 10};

  if (l.AxisBreak) {
    l.BreakX = (l.Source.X + l.DepthPixels + l.Object.X) / 2;
    l.BreakLabel = {{l.BreakX, l.Source.Y}, "не в масштабе", diagram, false};
  }

  l.ObjectLabel.Anchor = l.Object;
  l.ObjectLabel.Text = ObjectText(d, separator);
  if (l.Inset) {
    const auto ratio = std::llround(l.InsetScale / l.Scale);
    l.InsetTitle = "У источника, крупнее в " +
                   GroupDigits(std::to_string(ratio)) + " " +
                   std::string(TimesWord(ratio));
    l.InsetTitleAt = {l.InsetBox.Left + 6, l.InsetBox.Top + 4};
    l.ObjectLabel.Bounds = {
        l.InsetBox.Left + 4, l.InsetBox.Top + textHeight + 4,
        l.InsetBox.Width - 8, l.InsetBox.Height - textHeight - 8};
    l.ObjectLabel.Share = 1;
    l.InsetBar = ScaleBar({l.InsetBox.Left + 8, l.InsetBox.Bottom() - 26},
                          l.InsetScale, l.InsetBox.Width * 0.35, separator);
  } else if (l.AxisBreak) {
    // Beyond the break, clear of the zone.
    const double left = l.Source.X + l.DepthPixels + 8;
    l.ObjectLabel.Bounds = {left, diagram.Top, diagram.Right() - left,
                            diagram.Height};
    l.ObjectLabel.Share = 1;
  } else {
    l.ObjectLabel.Bounds = diagram;
  }
  if (d.BeyondTravel && depth > 0) {
    l.HasTravelMark = true;
    l.TravelLabel = {{l.Source.X + l.DepthPixels, l.Source.Y},
                     "Гп = " + d.TravelLimitText + " (" +
                         std::to_string(d.HorizonHours) + " ч)",
                     diagram,
                     true};
  }
  l.MainBar = ScaleBar({diagram.Left + 10, diagram.Bottom() - 28}, l.Scale,
                       diagram.Width / 4, separator);
  ClearLabels(l, diagram);
  return l;
}

ZoneBox PlaceZoneLabel(const ZoneLabel& label, double width, double height) {
  ZoneBox box{
      label.Anchor.X - width / 2,
      label.Anchor.Y + (label.Above
                            ? -height - style::kObjectRadius - style::kLabelGap
                            : style::kObjectRadius + style::kLabelGap),
      width, height};
  const ZoneBox& b = label.Bounds;
  if (box.Left < b.Left + 2) {
    box.Left = b.Left + 2;
  }
  if (box.Right() > b.Right() - 2) {
    box.Left = b.Right() - 2 - width;
  }
  if (box.Top < b.Top + 2) {
    box.Top = b.Top + 2;
  }
  if (box.Bottom() > b.Bottom() - 2) {
    box.Top = b.Bottom() - 2 - height;
  }
  return box;
}

ZoneLabelLines LayOutZoneLabel(const ZoneLabel& label) {
  ZoneLabelLines out;
  out.Lines = WrapText(label.Text, style::kTextSize, FontWeight::Regular,
                       label.Bounds.Width * label.Share);
  double width = 0;
  for (const std::string& line : out.Lines) {
    width = std::max(width, Width(line));
  }
  const double height =
      static_cast<double>(out.Lines.size()) *
      LineMetrics(style::kTextSize, FontWeight::Regular).LineSpacing;
  out.Box = PlaceZoneLabel(label, width, height);
  return out;
}

}  // namespace sdyav
