#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sdyav/svg.h"

namespace sdyav {
namespace {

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

// A name holds what XML forbids, from a file or typed: the nodes the page
// shows and the file written leave it out, and stay well-formed.
TEST(Svg, LeavesOutWhatXmlForbids) {
  Drawing d;
  d.Width = 10;
  d.Height = 10;
  d.Title = "t\xEF\xBF\xBF";
  Group g;
  g.Items.push_back(TextAt({1, 2}, "Ш\xEF\xBF\xBEк\x01о\nла\xED\xA0\x80", 12,
                           FontWeight::Regular, TextAnchor::Start, {0}));
  d.Groups.push_back(g);
  const std::vector<SvgNode> nodes = SvgNodes(d, "zone");
  ASSERT_EQ(nodes.size(), 3U);
  EXPECT_EQ(nodes[1].Text, "t");
  EXPECT_EQ(nodes[2].Text, "Шко\nла");
  const std::string svg = WriteSvg(d, "zone");
  EXPECT_NE(svg.find("<title>t</title>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">Школа</text>"), std::string::npos) << svg;
}

}  // namespace
}  // namespace sdyav
