#include "sdyav/svg.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>

#include "sdyav/message_text.h"

namespace sdyav {
namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

std::string Hex(Colour c) {
  char text[12];
  std::snprintf(text, sizeof text, "#%06x",
                static_cast<unsigned>(c.Rgb & 0xFFFFFFU));
  return text;
}

Point ArcPoint(const PathSegment& s, double angle) {
  return {s.To.X + s.Radius * std::cos(angle),
          s.To.Y + s.Radius * std::sin(angle)};
}

std::string Pair(Point p) { return SvgNumber(p.X) + ' ' + SvgNumber(p.Y); }

std::string PathData(const Path& path) {
  std::string d;
  const auto add = [&d](char command, const std::string& rest) {
    if (!d.empty()) {
      d += ' ';
    }
    d += command;
    d += rest;
  };
  for (const PathSegment& s : path.Segments) {
    switch (s.Type) {
      case PathSegment::Kind::Move:
        add('M', Pair(s.To));
        break;
      case PathSegment::Kind::Line:
        add('L', Pair(s.To));
        break;
      case PathSegment::Kind::Close:
        add('Z', "");
        break;
      case PathSegment::Kind::Arc: {
        add(d.empty() ? 'M' : 'L', Pair(ArcPoint(s, s.Start)));
        // An arc of a whole turn or more goes as two halves: SVG draws
        // nothing between two equal points.
        const double turn = 2 * std::numbers::pi;
        const int pieces = std::fabs(s.Sweep) >= turn - 1e-9 ? 2 : 1;
        const double sweep =
            pieces == 2 ? std::copysign(turn, s.Sweep) : s.Sweep;
        const std::string r = SvgNumber(s.Radius);
        for (int i = 1; i <= pieces; ++i) {
          const double to = s.Start + sweep * i / pieces;
          const bool large = std::fabs(sweep / pieces) > std::numbers::pi;
          add('A', r + ' ' + r + " 0 " + (large ? '1' : '0') + ' ' +
                       (sweep > 0 ? '1' : '0') + ' ' + Pair(ArcPoint(s, to)));
        }
        break;
      }
    }
  }
  return d;
}

void Paint(Attributes& a, const Primitive& p) {
  if (p.Fill) {
    a.emplace_back("fill", Hex(*p.Fill));
    if (p.Fill->Opacity < 1) {
      a.emplace_back("fill-opacity", SvgNumber(p.Fill->Opacity));
    }
  } else {
    a.emplace_back("fill", "none");
  }
  if (p.Stroke) {
    a.emplace_back("stroke", Hex(p.Stroke->Ink));
    if (p.Stroke->Ink.Opacity < 1) {
      a.emplace_back("stroke-opacity", SvgNumber(p.Stroke->Ink.Opacity));
    }
    a.emplace_back("stroke-width", SvgNumber(p.Stroke->Width));
    if (!p.Stroke->Dash.empty()) {
      std::string dash;
      for (const double length : p.Stroke->Dash) {
        if (!dash.empty()) {
          dash += ' ';
        }
        dash += SvgNumber(length);
      }
      a.emplace_back("stroke-dasharray", dash);
    }
  }
  if (p.Crisp) {
    a.emplace_back("shape-rendering", "crispEdges");
  }
}

SvgNode Element(const Primitive& p, int parent) {
  SvgNode n;
  n.Parent = parent;
  Attributes& a = n.Attributes;
  if (!p.Name.empty()) {
    a.emplace_back("class", p.Name);
  }
  switch (p.Type) {
    case Primitive::Kind::Path:
      n.Tag = "path";
      a.emplace_back("d", PathData(p.Shape));
      Paint(a, p);
      break;
    case Primitive::Kind::Circle:
      n.Tag = "circle";
      a.emplace_back("cx", SvgNumber(p.Centre.X));
      a.emplace_back("cy", SvgNumber(p.Centre.Y));
      a.emplace_back("r", SvgNumber(p.Radius));
      Paint(a, p);
      break;
    case Primitive::Kind::Text:
      n.Tag = "text";
      // The nodes go into the page's document and the saved file alike:
      // what XML forbids (U+FFFE in a name) makes neither well-formed.
      n.Text = XmlText(p.Text);
      a.emplace_back("x", SvgNumber(p.At.X));
      a.emplace_back("y", SvgNumber(p.At.Y));
      if (p.Size != picturestyle::kTextSize) {
        a.emplace_back("font-size", SvgNumber(p.Size));
      }
      if (p.Weight == FontWeight::Bold) {
        a.emplace_back("font-weight", "bold");
      }
      if (p.Anchor != TextAnchor::Start) {
        a.emplace_back("text-anchor",
                       p.Anchor == TextAnchor::Middle ? "middle" : "end");
      }
      if (p.Fill && p.Fill->Rgb != 0) {
        a.emplace_back("fill", Hex(*p.Fill));
      }
      break;
    case Primitive::Kind::Image:
      n.Tag = "image";
      a.emplace_back("x", SvgNumber(p.At.X));
      a.emplace_back("y", SvgNumber(p.At.Y));
      a.emplace_back("width", SvgNumber(p.Width));
      a.emplace_back("height", SvgNumber(p.Height));
      // The rectangle is where the raster's pixels fall, not a box to fit.
      a.emplace_back("preserveAspectRatio", "none");
      if (p.Turn != 0) {
        a.emplace_back("transform",
                       "rotate(" + SvgNumber(p.Turn * 180 / std::numbers::pi) +
                           ' ' + Pair(p.At) + ')');
      }
      a.emplace_back("href", p.Href);
      break;
  }
  return n;
}

void Escape(std::string& out, std::string_view raw, bool attribute) {
  const std::string text = XmlText(raw);
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += attribute ? "&quot;" : "\"";
        break;
      case '\n':
      case '\r':
        // Control characters are not for a picture; these two XML takes.
        break;
      default:
        out += c;
    }
  }
}

}  // namespace

std::string SvgNumber(double value) {
  const double hundredths = std::round(value * 100);
  // Beyond this no picture reaches; it keeps the integer conversion sound.
  if (!(std::fabs(hundredths) < 1e15) || hundredths == 0) {
    return "0";
  }
  const auto n = static_cast<std::int64_t>(hundredths);
  const std::uint64_t magnitude =
      n < 0 ? static_cast<std::uint64_t>(-n) : static_cast<std::uint64_t>(n);
  std::string out = n < 0 ? "-" : "";
  out += std::to_string(magnitude / 100);
  const auto cents = static_cast<unsigned>(magnitude % 100);
  if (cents != 0) {
    out += '.';
    out += static_cast<char>('0' + cents / 10);
    if (cents % 10 != 0) {
      out += static_cast<char>('0' + cents % 10);
    }
  }
  return out;
}

std::vector<SvgNode> SvgNodes(const Drawing& drawing,
                              std::string_view idPrefix) {
  std::vector<SvgNode> nodes;
  std::string families;
  for (const std::string_view family : kPictureFontFamilies) {
    families += '\'';
    families += family;
    families += "', ";
  }
  families += "sans-serif";
  const std::string w = SvgNumber(drawing.Width);
  const std::string h = SvgNumber(drawing.Height);
  nodes.push_back({"svg",
                   -1,
                   {{"xmlns", "http://www.w3.org/2000/svg"},
                    {"width", w},
                    {"height", h},
                    {"viewBox", "0 0 " + w + ' ' + h},
                    {"font-family", families},
                    {"font-size", SvgNumber(picturestyle::kTextSize)}},
                   {}});
  if (!drawing.Title.empty()) {
    nodes.push_back({"title", 0, {}, XmlText(drawing.Title)});
  }
  int clips = 0;
  for (const Group& raw : drawing.Groups) {
    const Group g = Placed(raw);
    int parent = 0;
    if (g.Clip || !g.Name.empty()) {
      SvgNode group{"g", 0, {}, {}};
      if (!g.Name.empty()) {
        group.Attributes.emplace_back("class", g.Name);
      }
      if (g.Clip) {
        const std::string id =
            std::string(idPrefix) + '-' + std::to_string(++clips);
        nodes.push_back({"clipPath", 0, {{"id", id}}, {}});
        nodes.push_back({"path",
                         static_cast<int>(nodes.size()) - 1,
                         {{"d", PathData(*g.Clip)}},
                         {}});
        group.Attributes.emplace_back("clip-path", "url(#" + id + ")");
      }
      nodes.push_back(std::move(group));
      parent = static_cast<int>(nodes.size()) - 1;
    }
    for (const Primitive& p : g.Items) {
      nodes.push_back(Element(p, parent));
    }
  }
  return nodes;
}

std::string WriteSvg(const Drawing& drawing, std::string_view idPrefix) {
  const std::vector<SvgNode> nodes = SvgNodes(drawing, idPrefix);
  // Children follow their parent; a node's element closes before the next
  // node that is not inside it.
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  std::vector<int> open;
  const auto close = [&](int keep) {
    while (!open.empty() && open.back() != keep) {
      out += std::string(open.size() - 1, ' ') + "</" +
             nodes[static_cast<std::size_t>(open.back())].Tag + ">\n";
      open.pop_back();
    }
  };
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const SvgNode& n = nodes[i];
    close(n.Parent);
    out += std::string(open.size(), ' ') + '<' + n.Tag;
    for (const auto& [name, value] : n.Attributes) {
      out += ' ' + name + "=\"";
      Escape(out, value, true);
      out += '"';
    }
    const bool parent =
        i + 1 < nodes.size() && nodes[i + 1].Parent == static_cast<int>(i);
    if (parent) {
      out += ">\n";
      open.push_back(static_cast<int>(i));
    } else if (n.Text.empty()) {
      out += "/>\n";
    } else {
      out += '>';
      Escape(out, n.Text, false);
      out += "</" + n.Tag + ">\n";
    }
  }
  close(-1);
  return out;
}

}  // namespace sdyav
