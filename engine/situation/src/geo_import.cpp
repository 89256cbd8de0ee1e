#include "sdyav/geo_import.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "sdyav/cp1251.h"
#include "sdyav/situation.h"
#include "sdyav/utf8.h"

namespace sdyav {
namespace {

using Json = nlohmann::json;

// Deeper nesting is no GIS's: a file that has it is refused, and no reader
// here goes deeper on the stack.
constexpr std::size_t kMaxDepth = 64;

bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = Utf8Length(s, i);
    if (n == 0) {
      return false;
    }
    i += n;
  }
  return true;
}

// What the user reads of a name: UTF-8 as it is, else Windows-1251's.
std::string Readable(std::string_view text) {
  if (IsUtf8(text)) {
    return std::string(text);
  }
  return DecodeCp1251(text).value_or("?");
}

[[noreturn]] void Refuse(std::string_view name, std::string_view problem) {
  throw SituationError(PlacesRefusal(name, problem));
}

std::string Line(std::size_t n) { return "строка " + std::to_string(n); }

// The line of a byte.
std::size_t LineOf(std::string_view text, std::size_t byte) {
  byte = std::min(byte, text.size());
  return 1 + static_cast<std::size_t>(std::count(
                 text.begin(), text.begin() + static_cast<std::ptrdiff_t>(byte),
                 '\n'));
}

std::string_view WithoutBom(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) {
    text.remove_prefix(3);
  }
  return text;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// ASCII and Russian letters in lower case, for names of columns and keys.
std::string Folded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0xD0 && i + 1 < text.size()) {
      const auto d = static_cast<unsigned char>(text[i + 1]);
      if (d >= 0x90 && d <= 0x9F) {  // А..П
        out += '\xD0';
        out += static_cast<char>(d + 0x20);
        ++i;
        continue;
      }
      if (d >= 0xA0 && d <= 0xAF) {  // Р..Я
        out += '\xD1';
        out += static_cast<char>(d - 0x20);
        ++i;
        continue;
      }
      if (d == 0x81) {  // Ё
        out += "\xD1\x91";
        ++i;
        continue;
      }
    }
    out += AsciiLower(static_cast<char>(c));
  }
  return out;
}

bool IsBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(static_cast<unsigned char>(s.front()))) {
    s.remove_prefix(1);
  }
  while (!s.empty() && IsBlank(static_cast<unsigned char>(s.back()))) {
    s.remove_suffix(1);
  }
  return s;
}

// A name on one line: blanks, controls and no-break spaces as one space,
// none at either end.
std::string OneLine(std::string_view text) {
  std::string out;
  bool blank = false;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t n = Utf8Length(text, i);
    const bool space =
        c < 0x20 || c == 0x7F || c == ' ' || text.substr(i, 2) == "\xC2\xA0";
    if (space) {
      blank = true;
      i += c == 0xC2 ? 2 : 1;
      continue;
    }
    if (blank && !out.empty()) {
      out += ' ';
    }
    blank = false;
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      n = 1;
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
  return out;
}

// The names of the columns and properties a place's name is in, in the
// order they are taken: OpenStreetMap's, then a Russian table's.
constexpr std::array<std::string_view, 6> kNameKeys{
    "name", "name:ru", "название", "наименование", "имя", "title"};

int NameRank(std::string_view key) {
  const std::string folded = Folded(Trim(key));
  for (std::size_t i = 0; i < kNameKeys.size(); ++i) {
    if (folded == kNameKeys[i]) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// A decimal number: a sign, digits with a point (or the given mark) before
// the fraction, an exponent. Exact where its digits and power are within
// what a double holds exactly, the way coordinates are written.
std::optional<double> Number(std::string_view s, char mark = '.') {
  s = Trim(s);
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    negative = s[i] == '-';
    ++i;
  }
  std::uint64_t mantissa = 0;
  int exponent = 0;
  int significant = 0;
  bool digits = false;
  bool point = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      if (significant < 19) {
        if (mantissa != 0 || c != '0') {
          ++significant;
        }
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
        exponent -= point ? 1 : 0;
      } else if (!point) {
        ++exponent;
      }
    } else if ((c == '.' || c == mark) && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) {
    return std::nullopt;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool minus = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
      minus = s[i] == '-';
      ++i;
    }
    int e = 0;
    bool any = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      e = std::min(e * 10 + (s[i] - '0'), 100000);
      any = true;
    }
    if (!any) {
      return std::nullopt;
    }
    exponent += minus ? -e : e;
  }
  if (i != s.size()) {
    return std::nullopt;
  }
  static constexpr std::array<double, 23> kPowers{
      1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  auto m = static_cast<double>(mantissa);
  double v = 0;
  if (mantissa < (1ULL << 53U) && exponent >= -22 && exponent <= 22) {
    // One correctly rounded operation.
    v = exponent < 0 ? m / kPowers[static_cast<std::size_t>(-exponent)]
                     : m * kPowers[static_cast<std::size_t>(exponent)];
  } else {
    v = m * std::pow(10.0, exponent);
  }
  if (!std::isfinite(v)) {
    return std::nullopt;
  }
  return negative ? -v : v;
}

// Places as read, before their names and the file's whole are known.
using Ring = std::vector<GeoPoint>;
using Polygon = std::vector<Ring>;  // the outer ring, then the holes

struct Shapes {
  std::vector<GeoPoint> Points;
  std::vector<Polygon> Polygons;
  bool Lines = false;

  void Add(Shapes&& other) {
    Points.insert(Points.end(), other.Points.begin(), other.Points.end());
    for (Polygon& p : other.Polygons) {
      Polygons.push_back(std::move(p));
    }
    Lines = Lines || other.Lines;
  }
};

// A figure for the user, to six decimals, a comma before the fraction: no
// locale's, which printf would take from the program's.
std::string Figure(double v) {
  if (!std::isfinite(v)) {
    return "?";
  }
  const double scaled = std::round(std::clamp(v, -9e12, 9e12) * 1e6);
  auto units = static_cast<long long>(scaled);
  std::string out = units < 0 ? "-" : "";
  units = units < 0 ? -units : units;
  out += std::to_string(units / 1000000);
  std::string fraction = std::to_string(units % 1000000);
  fraction.insert(0, 6 - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') {
    fraction.pop_back();
  }
  return fraction.empty() ? out : out + "," + fraction;
}

bool LonLat(double lon, double lat) {
  return std::fabs(lat) <= 90 && std::fabs(lon) <= 180;
}

// Longitude and latitude, or the reason they are none.
GeoPoint Checked(std::string_view file, std::string_view where, double lon,
                 double lat) {
  if (!LonLat(lon, lat)) {
    std::string text = where.empty() ? "" : std::string(where) + ": ";
    text += "координаты (" + Figure(lon) + "; " + Figure(lat) +
            ") не долгота и широта WGS 84; пересчитайте их (ogr2ogr -t_srs "
            "EPSG:4326)";
    Refuse(file, text);
  }
  return {lat, lon + 0.0};
}

// The centroid of polygons on the ground: their area's, holes taken out,
// in the plane round their first corner where areas are true; the corners'
// mean for polygons of no area.
std::optional<GeoPoint> Centroid(const std::vector<Polygon>& polygons) {
  const GeoPoint* first = nullptr;
  for (const Polygon& p : polygons) {
    if (!p.empty() && !p.front().empty()) {
      first = &p.front().front();
      break;
    }
  }
  if (first == nullptr) {
    return std::nullopt;
  }
  const LocalPlane plane(*first);
  double area = 0;
  double x = 0;
  double y = 0;
  double sumX = 0;
  double sumY = 0;
  std::size_t corners = 0;
  for (const Polygon& polygon : polygons) {
    for (std::size_t r = 0; r < polygon.size(); ++r) {
      std::vector<MapPoint> ring;
      ring.reserve(polygon[r].size());
      for (const GeoPoint& g : polygon[r]) {
        ring.push_back(plane.ToPlane(g));
        sumX += ring.back().East;
        sumY += ring.back().North;
        ++corners;
      }
      double a = 0;
      double cx = 0;
      double cy = 0;
      for (std::size_t i = 0; i < ring.size(); ++i) {
        const MapPoint p = ring[i];
        const MapPoint q = ring[(i + 1) % ring.size()];
        const double cross = p.East * q.North - q.East * p.North;
        a += cross;
        cx += (p.East + q.East) * cross;
        cy += (p.North + q.North) * cross;
      }
      // The outer ring adds, a hole takes away, whichever way each runs.
      const double w = (r == 0 ? 1.0 : -1.0) * (a < 0 ? -1.0 : 1.0);
      area += w * a / 2;
      x += w * cx / 6;
      y += w * cy / 6;
    }
  }
  if (corners == 0) {
    return std::nullopt;
  }
  if (std::fabs(area) > 1e-6) {
    return plane.ToGeo({x / area, y / area});
  }
  return plane.ToGeo({sumX / static_cast<double>(corners),
                      sumY / static_cast<double>(corners)});
}

// A feature's places: its polygons' centroid, else each of its points.
void Place(ImportedPlaces& out, const std::string& name, Shapes&& shapes) {
  if (const std::optional<GeoPoint> c = Centroid(shapes.Polygons)) {
    out.Places.push_back({name, *c});
  } else if (!shapes.Points.empty()) {
    for (const GeoPoint& p : shapes.Points) {
      out.Places.push_back({name, p});
    }
  } else if (shapes.Lines) {
    ++out.SkippedLines;
  } else {
    ++out.SkippedEmpty;
  }
}

// WKT -------------------------------------------------------------------

class WktReader {
 public:
  WktReader(std::string_view text, std::string_view file, std::string where)
      : text_(text), file_(file), where_(std::move(where)) {}

  Shapes Read() {
    Shapes shapes = Geometry(0);
    Blanks();
    if (at_ != text_.size()) {
      Fail("после геометрии лишнее");
    }
    return shapes;
  }

 private:
  [[noreturn]] void Fail(std::string_view problem) {
    Refuse(file_, where_ + ": WKT «" + std::string(text_.substr(0, 40)) +
                      (text_.size() > 40 ? "…" : "") +
                      "»: " + std::string(problem));
  }

  void Blanks() {
    while (at_ < text_.size() &&
           IsBlank(static_cast<unsigned char>(text_[at_]))) {
      ++at_;
    }
  }

  std::string Word() {
    Blanks();
    std::string word;
    while (at_ < text_.size() && ((text_[at_] >= 'A' && text_[at_] <= 'Z') ||
                                  (text_[at_] >= 'a' && text_[at_] <= 'z'))) {
      word += static_cast<char>(text_[at_] & ~0x20);
      ++at_;
    }
    return word;
  }

  bool Take(char c) {
    Blanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  void Need(char c) {
    if (!Take(c)) {
      Fail(std::string("нет «") + c + "»");
    }
  }

  // "EMPTY", or the opening bracket.
  bool Open() {
    const std::size_t at = at_;
    if (Word() == "EMPTY") {
      return false;
    }
    at_ = at;
    Need('(');
    return true;
  }

  GeoPoint Position() {
    double v[2] = {0, 0};
    for (double& d : v) {
      Blanks();
      const std::size_t from = at_;
      while (at_ < text_.size() &&
             !IsBlank(static_cast<unsigned char>(text_[at_])) &&
             text_[at_] != ',' && text_[at_] != ')') {
        ++at_;
      }
      const std::optional<double> n = Number(text_.substr(from, at_ - from));
      if (!n) {
        Fail("нет числа");
      }
      d = *n;
    }
    // Z and M, where there are.
    for (int extra = 0; extra < 2; ++extra) {
      Blanks();
      if (at_ < text_.size() && text_[at_] != ',' && text_[at_] != ')') {
        while (at_ < text_.size() &&
               !IsBlank(static_cast<unsigned char>(text_[at_])) &&
               text_[at_] != ',' && text_[at_] != ')') {
          ++at_;
        }
      }
    }
    return Checked(file_, where_, v[0], v[1]);
  }

  Ring Positions() {
    Ring ring;
    if (!Open()) {
      return ring;
    }
    do {
      // MULTIPOINT's points may be bracketed one by one.
      const bool bracket = Take('(');
      ring.push_back(Position());
      if (bracket) {
        Need(')');
      }
    } while (Take(','));
    Need(')');
    return ring;
  }

  Polygon Rings() {
    Polygon polygon;
    if (!Open()) {
      return polygon;
    }
    do {
      polygon.push_back(Positions());
    } while (Take(','));
    Need(')');
    return polygon;
  }

  Shapes Geometry(std::size_t depth) {
    if (depth > kMaxDepth) {
      Fail("вложенность глубже " + std::to_string(kMaxDepth));
    }
    std::string kind = Word();
    // "POINT Z", "POINTZ", "POINT ZM".
    for (const std::string_view suffix : {"ZM", "Z", "M"}) {
      if (kind.size() > suffix.size() && kind.ends_with(suffix) &&
          kind != "MULTIPOLYGON" && kind != "GEOMETRYCOLLECTIONM") {
        const std::string base = kind.substr(0, kind.size() - suffix.size());
        if (base == "POINT" || base == "MULTIPOINT" || base == "LINESTRING" ||
            base == "MULTILINESTRING" || base == "POLYGON" ||
            base == "MULTIPOLYGON" || base == "GEOMETRYCOLLECTION") {
          kind = base;
          break;
        }
      }
    }
    const std::size_t at = at_;
    const std::string dimension = Word();
    if (dimension != "Z" && dimension != "M" && dimension != "ZM") {
      at_ = at;
    }
    Shapes shapes;
    if (kind == "POINT" || kind == "MULTIPOINT") {
      Ring points = Positions();
      shapes.Points = std::move(points);
    } else if (kind == "LINESTRING") {
      shapes.Lines = !Positions().empty();
    } else if (kind == "MULTILINESTRING") {
      shapes.Lines = !Rings().empty();
    } else if (kind == "POLYGON") {
      Polygon p = Rings();
      if (!p.empty()) {
        shapes.Polygons.push_back(std::move(p));
      }
    } else if (kind == "MULTIPOLYGON") {
      if (Open()) {
        do {
          Polygon p = Rings();
          if (!p.empty()) {
            shapes.Polygons.push_back(std::move(p));
          }
        } while (Take(','));
        Need(')');
      }
    } else if (kind == "GEOMETRYCOLLECTION") {
      if (Open()) {
        do {
          shapes.Add(Geometry(depth + 1));
        } while (Take(','));
        Need(')');
      }
    } else {
      Fail(kind.empty() ? "нет вида геометрии"
                        : "неизвестный вид геометрии «" + kind + "»");
    }
    return shapes;
  }

  std::string_view text_;
  std::string_view file_;
  std::string where_;
  std::size_t at_ = 0;
};

// CSV -------------------------------------------------------------------

struct CsvRecord {
  std::vector<std::string> Fields;
  std::size_t Line = 0;  // where it starts
};

class CsvSplitter {
 public:
  CsvSplitter(std::string_view text, char separator, std::string_view file)
      : text_(text), separator_(separator), file_(file) {}

  std::optional<CsvRecord> Next() {
    if (at_ >= text_.size()) {
      return std::nullopt;
    }
    CsvRecord record;
    record.Line = line_;
    std::string field;
    bool quoted = false;
    bool wasQuoted = false;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (quoted) {
        if (c == '"') {
          if (at_ < text_.size() && text_[at_] == '"') {
            field += '"';
            ++at_;
          } else {
            quoted = false;
          }
        } else {
          line_ += c == '\n' ? 1 : 0;
          field += c;
        }
      } else if (c == '"' && Trim(field).empty() && !wasQuoted) {
        field.clear();
        quoted = true;
        wasQuoted = true;
      } else if (c == separator_) {
        record.Fields.push_back(std::move(field));
        field.clear();
        wasQuoted = false;
      } else if (c == '\n') {
        ++line_;
        break;
      } else if (c == '\r' && at_ < text_.size() && text_[at_] == '\n') {
        continue;
      } else {
        field += c;
      }
    }
    if (quoted) {
      Refuse(file_, Line(record.Line) + ": кавычка не закрыта");
    }
    record.Fields.push_back(std::move(field));
    return record;
  }

 private:
  std::string_view text_;
  char separator_;
  std::string_view file_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
};

// The separator the header line has most of, outside quotes.
char CsvSeparator(std::string_view text) {
  std::size_t counts[3] = {0, 0, 0};
  constexpr char kSeparators[3] = {',', ';', '\t'};
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == '\n') {
      break;
    } else if (!quoted) {
      for (int i = 0; i < 3; ++i) {
        counts[i] += c == kSeparators[i] ? 1 : 0;
      }
    }
  }
  const auto most = std::max_element(std::begin(counts), std::end(counts));
  return kSeparators[most - std::begin(counts)];
}

int ColumnOf(const std::vector<std::string>& header,
             std::initializer_list<std::string_view> names) {
  for (const std::string_view n : names) {
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (Folded(Trim(header[i])) == n) {
        return static_cast<int>(i);
      }
    }
  }
  return -1;
}

// GeoJSON ---------------------------------------------------------------

// A SAX reader: a file of thousands of buildings is read a feature at a
// time, never whole into memory.
class GeoJsonReader : public nlohmann::json_sax<Json> {
 public:
  GeoJsonReader(std::string_view text, std::string_view file)
      : text_(text), file_(file) {}

  // Whether the text was an object, as GeoJSON is.
  bool Rooted() const { return rooted_; }

  ImportedPlaces Take() {
    if (!crs_.empty()) {
      static constexpr std::array<std::string_view, 5> kLonLat{
          "urn:ogc:def:crs:ogc:1.3:crs84", "urn:ogc:def:crs:ogc::crs84",
          "crs84", "epsg:4326", "urn:ogc:def:crs:epsg::4326"};
      if (std::find(kLonLat.begin(), kLonLat.end(), Folded(crs_)) ==
          kLonLat.end()) {
        Refuse(file_, "координаты в системе «" + crs_ +
                          "», а нужны долгота и широта WGS 84 (RFC 7946); "
                          "пересчитайте их (ogr2ogr -t_srs EPSG:4326)");
      }
    }
    for (Pending& p : pending_) {
      for (GeoPoint& g : p.Found.Points) {
        g = Checked(file_, p.Where, g.Lon, g.Lat);
      }
      for (Polygon& polygon : p.Found.Polygons) {
        for (Ring& ring : polygon) {
          for (GeoPoint& g : ring) {
            g = Checked(file_, p.Where, g.Lon, g.Lat);
          }
        }
      }
      Place(out_, p.Name, std::move(p.Found));
    }
    return std::move(out_);
  }

  bool null() override { return Scalar({}); }
  bool boolean(bool /*value*/) override { return Scalar({}); }
  bool number_integer(number_integer_t v) override {
    return Number(static_cast<double>(v), std::to_string(v));
  }
  bool number_unsigned(number_unsigned_t v) override {
    return Number(static_cast<double>(v), std::to_string(v));
  }
  bool number_float(number_float_t v, const string_t& text) override {
    return Number(v, text);
  }
  bool string(string_t& value) override { return Scalar(value, true); }
  bool binary(binary_t& /*value*/) override { return Scalar({}); }
  bool key(string_t& name) override {
    frames_.back().Key = name;
    return true;
  }
  bool start_object(std::size_t /*size*/) override { return Open(true); }
  bool start_array(std::size_t /*size*/) override { return Open(false); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  bool parse_error(std::size_t position, const std::string& /*last*/,
                   const nlohmann::detail::exception& error) override {
    const std::string what = error.what();
    const std::string line =
        Line(LineOf(text_, position == 0 ? 0 : position - 1));
    if (what.find("UTF-8") != std::string::npos) {
      Refuse(file_, line + ": текст не в кодировке UTF-8");
    }
    if (position > text_.size()) {
      Refuse(file_, "файл обрывается");
    }
    Refuse(file_, line + ": это не JSON");
  }

 private:
  enum class Role {
    Root,      // a FeatureCollection, a Feature or a geometry
    Features,  // the collection's array of them
    Feature,
    Properties,
    Geometry,
    Geometries,   // a GeometryCollection's array
    Coordinates,  // an array within a geometry's coordinates
    Crs,
    CrsProperties,
    Other,
  };

  struct Frame {
    Role Kind = Role::Other;
    bool Object = false;
    std::string Key;
    std::size_t Index = 0;  // the next element's, in an array
    // A feature's or a geometry's.
    std::string Type;
    int NameRank = std::numeric_limits<int>::max();
    std::string Name;
    Shapes Found;
    // A geometry's positions, with the place of each among the arrays:
    // Path[0] the polygon of a MultiPolygon, Path[1] its ring.
    std::vector<std::pair<std::array<std::size_t, 2>, GeoPoint>> Positions;
    int PositionDepth = 0;
    std::vector<double> Numbers;  // of the position being read
  };

  struct Pending {
    std::string Name;
    Shapes Found;
    std::string Where;
  };

  bool Scalar(const std::string& value, bool isString = false) {
    if (frames_.empty()) {
      return true;  // a text of one value: no GeoJSON
    }
    Frame& f = frames_.back();
    if (f.Object) {
      const bool feature = f.Kind == Role::Root || f.Kind == Role::Feature ||
                           f.Kind == Role::Geometry;
      if (feature && f.Key == "type" && isString) {
        f.Type = value;
      } else if (f.Kind == Role::Properties && isString) {
        Named(value);
      } else if (f.Kind == Role::CrsProperties && f.Key == "name" && isString) {
        crs_ = value;
      }
    } else {
      if (f.Kind == Role::Coordinates) {
        Refuse(file_, Where() + ": в координатах не число");
      }
      ++f.Index;
    }
    return true;
  }

  bool Number(double v, const std::string& text) {
    if (frames_.empty()) {
      return true;
    }
    Frame& f = frames_.back();
    if (!f.Object && f.Kind == Role::Coordinates) {
      f.Numbers.push_back(v);
      ++f.Index;
      return true;
    }
    if (f.Object && f.Kind == Role::Properties) {
      Named(text);
      return true;
    }
    if (!f.Object) {
      ++f.Index;
    }
    return true;
  }

  // A property that may be the name, on the feature that holds it.
  void Named(const std::string& value) {
    const int rank = NameRank(frames_.back().Key);
    Frame& feature = frames_[frames_.size() - 2];
    const std::string name = OneLine(value);
    if (rank >= 0 && rank < feature.NameRank && !name.empty()) {
      feature.NameRank = rank;
      feature.Name = name;
    }
  }

  std::string Where() const {
    return features_ > 0 ? "объект " + std::to_string(features_) : "";
  }

  bool Open(bool object) {
    if (frames_.size() >= kMaxDepth) {
      Refuse(file_, "вложенность глубже " + std::to_string(kMaxDepth));
    }
    Frame next;
    next.Object = object;
    if (frames_.empty()) {
      next.Kind = object ? Role::Root : Role::Other;
      rooted_ = object;
    } else {
      Frame& parent = frames_.back();
      const bool feature =
          parent.Kind == Role::Root || parent.Kind == Role::Feature;
      const bool geometry =
          parent.Kind == Role::Root || parent.Kind == Role::Geometry;
      const std::string& key = parent.Key;
      if (!parent.Object) {
        ++parent.Index;
      }
      if (parent.Object && parent.Kind == Role::Root && key == "features" &&
          !object) {
        next.Kind = Role::Features;
      } else if (!parent.Object && parent.Kind == Role::Features && object) {
        next.Kind = Role::Feature;
        ++features_;
      } else if (parent.Object && feature && key == "properties" && object) {
        next.Kind = Role::Properties;
      } else if (parent.Object && feature && key == "geometry" && object) {
        next.Kind = Role::Geometry;
      } else if (parent.Object && geometry && key == "geometries" && !object) {
        next.Kind = Role::Geometries;
      } else if (!parent.Object && parent.Kind == Role::Geometries && object) {
        next.Kind = Role::Geometry;
      } else if (parent.Object && geometry && key == "coordinates" && !object) {
        next.Kind = Role::Coordinates;
        coordinatesDepth_ = 1;
      } else if (!parent.Object && parent.Kind == Role::Coordinates) {
        if (object) {
          Refuse(file_, Where() + ": в координатах не число");
        }
        next.Kind = Role::Coordinates;
        ++coordinatesDepth_;
      } else if (parent.Object && parent.Kind == Role::Root && key == "crs" &&
                 object) {
        next.Kind = Role::Crs;
      } else if (parent.Object && parent.Kind == Role::Crs &&
                 key == "properties" && object) {
        next.Kind = Role::CrsProperties;
      }
    }
    frames_.push_back(std::move(next));
    return true;
  }

  // The geometry whose coordinates are being read.
  Frame& Owner() {
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
      if (it->Kind == Role::Geometry || it->Kind == Role::Root) {
        return *it;
      }
    }
    return frames_.front();
  }

  bool Close() {
    Frame f = std::move(frames_.back());
    frames_.pop_back();
    if (f.Kind == Role::Coordinates) {
      const int depth = coordinatesDepth_--;
      Frame& owner = Owner();
      if (!f.Numbers.empty()) {
        if (f.Numbers.size() < 2 || f.Index != f.Numbers.size()) {
          Refuse(file_, Where() + ": в точке нужны долгота и широта");
        }
        // Where it lies among the arrays above it.
        std::array<std::size_t, 2> path{0, 0};
        std::size_t level = 0;
        for (const Frame& up : frames_) {
          if (up.Kind == Role::Coordinates && level < 2) {
            path[level++] = up.Index == 0 ? 0 : up.Index - 1;
          }
        }
        owner.Positions.push_back({path, {f.Numbers[1], f.Numbers[0]}});
        owner.PositionDepth = depth;
      }
      return true;
    }
    if (f.Kind == Role::Root && f.Type.empty()) {
      Refuse(file_, "это не GeoJSON: у корневого объекта нет «type»");
    }
    if (f.Kind == Role::Geometry || f.Kind == Role::Root) {
      Shapes shapes = Interpret(f);
      if (f.Kind == Role::Root && f.Type == "FeatureCollection") {
        return true;
      }
      if (f.Kind == Role::Geometry) {
        // Its feature's, or its collection's.
        for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
          if (it->Kind == Role::Feature || it->Kind == Role::Root ||
              it->Kind == Role::Geometry) {
            it->Found.Add(std::move(shapes));
            break;
          }
        }
        return true;
      }
      f.Found.Add(std::move(shapes));
      Finish(f);
      return true;
    }
    if (f.Kind == Role::Feature) {
      Finish(f);
    }
    return true;
  }

  Shapes Interpret(Frame& f) {
    Shapes shapes = std::move(f.Found);
    const std::string& type = f.Type;
    // The depth of the positions' arrays each type has.
    const auto need = [&](int depth) {
      if (!f.Positions.empty() && f.PositionDepth != depth) {
        Refuse(file_,
               Where() + ": координаты «" + type + "» не той вложенности");
      }
    };
    if (type == "Point" || type == "MultiPoint") {
      need(type == "Point" ? 1 : 2);
      for (const auto& [path, p] : f.Positions) {
        shapes.Points.push_back(p);
      }
    } else if (type == "LineString" || type == "MultiLineString") {
      need(type == "LineString" ? 2 : 3);
      shapes.Lines = shapes.Lines || !f.Positions.empty();
    } else if (type == "Polygon" || type == "MultiPolygon") {
      const bool multi = type == "MultiPolygon";
      need(multi ? 4 : 3);
      std::vector<Polygon> polygons;
      // Rebuilt from the paths: a MultiPolygon's are (polygon, ring), a
      // Polygon's (ring).
      for (const auto& [path, p] : f.Positions) {
        const std::size_t polygon = multi ? path[0] : 0;
        const std::size_t ring = multi ? path[1] : path[0];
        if (polygons.size() <= polygon) {
          polygons.resize(polygon + 1);
        }
        if (polygons[polygon].size() <= ring) {
          polygons[polygon].resize(ring + 1);
        }
        polygons[polygon][ring].push_back(p);
      }
      for (Polygon& p : polygons) {
        if (!p.empty() && !p.front().empty()) {
          shapes.Polygons.push_back(std::move(p));
        }
      }
    } else if (type == "GeometryCollection" || type == "Feature" ||
               type == "FeatureCollection") {
      if (!f.Positions.empty()) {
        Refuse(file_, Where() + ": у «" + type + "» нет координат");
      }
    } else if (f.Kind == Role::Geometry || !type.empty() ||
               !f.Positions.empty()) {
      Refuse(file_,
             (Where().empty() ? "" : Where() + ": ") +
                 (type.empty() ? std::string("у геометрии нет «type»")
                               : "неизвестный вид геометрии «" + type + "»"));
    }
    return shapes;
  }

  void Finish(Frame& f) {
    pending_.push_back({f.Name, std::move(f.Found), Where()});
    if (pending_.size() > kMostPlaces) {
      Refuse(file_,
             "в файле больше " + std::to_string(kMostPlaces) + " объектов");
    }
  }

  // Beyond any situation's objects: a file of more is not read to its end.
  static constexpr std::size_t kMostPlaces = 100000;

  std::string_view text_;
  std::string_view file_;
  std::vector<Frame> frames_;
  std::vector<Pending> pending_;
  int coordinatesDepth_ = 0;
  std::size_t features_ = 0;
  std::string crs_;
  bool rooted_ = false;
  ImportedPlaces out_;
};

// KML -------------------------------------------------------------------

// Just enough XML for KML's Placemarks: elements, attributes skipped,
// text, CDATA, comments and the five entities of XML itself with
// character references. A DTD, and any entity it would define, is refused:
// nothing is fetched or expanded.
class KmlReader {
 public:
  KmlReader(std::string_view text, std::string_view file)
      : text_(text), file_(file) {}

  ImportedPlaces Read() {
    bool root = false;
    while (at_ < text_.size()) {
      const std::size_t lt = text_.find('<', at_);
      Text(text_.substr(
          at_, (lt == std::string_view::npos ? text_.size() : lt) - at_));
      if (lt == std::string_view::npos) {
        break;
      }
      at_ = lt;
      if (Starts("<!--")) {
        Skip("-->", "комментарий не закрыт");
      } else if (Starts("<![CDATA[")) {
        const std::size_t end = text_.find("]]>", at_);
        if (end == std::string_view::npos) {
          Fail("CDATA не закрыт");
        }
        Raw(text_.substr(at_ + 9, end - at_ - 9));
        at_ = end + 3;
      } else if (Starts("<!")) {
        Fail(
            "в файле DTD (<!DOCTYPE>) или объявление сущностей: такой KML "
            "не читается");
      } else if (Starts("<?")) {
        Skip("?>", "инструкция <? не закрыта");
      } else if (Starts("</")) {
        End();
      } else {
        if (stack_.empty() && root) {
          Fail("после корневого элемента ещё элемент");
        }
        Start(!root);
        root = true;
      }
    }
    if (!stack_.empty()) {
      Fail("файл обрывается: не закрыт <" + stack_.back() + ">");
    }
    if (!root) {
      Fail("в файле нет элементов XML");
    }
    return std::move(out_);
  }

 private:
  [[noreturn]] void Fail(std::string_view problem) {
    Refuse(file_, Line(LineOf(text_, at_)) + ": " + std::string(problem));
  }

  bool Starts(std::string_view s) const {
    return text_.substr(at_).starts_with(s);
  }

  void Skip(std::string_view end, std::string_view problem) {
    const std::size_t e = text_.find(end, at_);
    if (e == std::string_view::npos) {
      Fail(problem);
    }
    at_ = e + end.size();
  }

  // The element's name without its prefix: kml:Placemark is Placemark.
  static std::string_view Local(std::string_view name) {
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
  }

  static bool NameChar(char c) {
    return !IsBlank(static_cast<unsigned char>(c)) && c != '/' && c != '>' &&
           c != '<' && c != '=' && c != '"' && c != '\'';
  }

  void Start(bool first) {
    ++at_;
    const std::size_t from = at_;
    while (at_ < text_.size() && NameChar(text_[at_])) {
      ++at_;
    }
    const std::string_view name = text_.substr(from, at_ - from);
    if (name.empty()) {
      Fail("«<» не начинает элемента");
    }
    // The attributes, skipped, quotes and all.
    bool empty = false;
    while (true) {
      if (at_ >= text_.size()) {
        Fail("файл обрывается внутри <" + std::string(name) + ">");
      }
      const char c = text_[at_];
      if (c == '"' || c == '\'') {
        const std::size_t close = text_.find(c, at_ + 1);
        if (close == std::string_view::npos) {
          Fail("кавычка не закрыта");
        }
        at_ = close + 1;
      } else if (c == '>') {
        ++at_;
        break;
      } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '>') {
        at_ += 2;
        empty = true;
        break;
      } else if (c == '<') {
        Fail("«<» внутри тега");
      } else {
        ++at_;
      }
    }
    if (first && Local(name) != "kml") {
      Fail("это не KML: корневой элемент «" + std::string(name) + "»");
    }
    if (stack_.size() >= kMaxDepth) {
      Fail("вложенность глубже " + std::to_string(kMaxDepth));
    }
    stack_.emplace_back(name);
    Opened(Local(name));
    if (empty) {
      stack_.pop_back();
      Closed(Local(name));
    }
  }

  void End() {
    at_ += 2;
    const std::size_t from = at_;
    while (at_ < text_.size() && NameChar(text_[at_])) {
      ++at_;
    }
    const std::string_view name = text_.substr(from, at_ - from);
    while (at_ < text_.size() &&
           IsBlank(static_cast<unsigned char>(text_[at_]))) {
      ++at_;
    }
    if (at_ >= text_.size() || text_[at_] != '>') {
      Fail("тег </" + std::string(name) + " не закрыт");
    }
    ++at_;
    if (stack_.empty() || stack_.back() != name) {
      Fail(
          "</" + std::string(name) + "> не закрывает " +
          (stack_.empty() ? std::string("ничего") : "<" + stack_.back() + ">"));
    }
    stack_.pop_back();
    Closed(Local(name));
  }

  // Text between tags, its references resolved.
  void Text(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
      const std::size_t amp = text.find('&', i);
      Raw(text.substr(i,
                      (amp == std::string_view::npos ? text.size() : amp) - i));
      if (amp == std::string_view::npos) {
        return;
      }
      const std::size_t semi = text.find(';', amp);
      if (semi == std::string_view::npos || semi - amp > 12) {
        Fail("«&» без «;»");
      }
      const std::string_view ref = text.substr(amp + 1, semi - amp - 1);
      static constexpr std::pair<std::string_view, std::string_view> kNamed[] =
          {{"amp", "&"},
           {"lt", "<"},
           {"gt", ">"},
           {"quot", "\""},
           {"apos", "'"}};
      bool known = false;
      for (const auto& [n, v] : kNamed) {
        if (ref == n) {
          Raw(v);
          known = true;
        }
      }
      if (!known && ref.starts_with('#')) {
        const bool hex = ref.size() > 1 && (ref[1] == 'x' || ref[1] == 'X');
        std::uint32_t code = 0;
        const std::string_view digits = ref.substr(hex ? 2 : 1);
        for (const char c : digits) {
          int d = -1;
          if (c >= '0' && c <= '9') {
            d = c - '0';
          } else if (hex && c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
          } else if (hex && c >= 'A' && c <= 'F') {
            d = c - 'A' + 10;
          }
          if (d < 0 || code > 0x10FFFF) {
            code = 0xFFFFFFFF;
            break;
          }
          code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
        }
        if (digits.empty() || code == 0 || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF)) {
          Fail("ссылка на знак «&" + std::string(ref) + ";» не знак Юникода");
        }
        Raw(Utf8Of(code));
        known = true;
      }
      if (!known) {
        Fail("сущность «&" + std::string(ref) +
             ";» не из XML: DTD и её сущности не читаются");
      }
      i = semi + 1;
    }
  }

  static std::string Utf8Of(std::uint32_t c) {
    std::string s;
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      s += static_cast<char>(0xC0 | (c >> 6U));
      s += static_cast<char>(0x80 | (c & 0x3FU));
    } else if (c < 0x10000) {
      s += static_cast<char>(0xE0 | (c >> 12U));
      s += static_cast<char>(0x80 | ((c >> 6U) & 0x3FU));
      s += static_cast<char>(0x80 | (c & 0x3FU));
    } else {
      s += static_cast<char>(0xF0 | (c >> 18U));
      s += static_cast<char>(0x80 | ((c >> 12U) & 0x3FU));
      s += static_cast<char>(0x80 | ((c >> 6U) & 0x3FU));
      s += static_cast<char>(0x80 | (c & 0x3FU));
    }
    return s;
  }

  void Raw(std::string_view text) {
    if (collecting_) {
      if (collected_.size() + text.size() > kMaxText) {
        Fail("текст элемента длиннее " + std::to_string(kMaxText >> 20U) +
             " МБ");
      }
      collected_.append(text);
    }
  }

  bool Within(std::string_view name) const {
    return std::any_of(stack_.begin(), stack_.end(),
                       [&](const std::string& s) { return Local(s) == name; });
  }

  std::string_view Parent(std::size_t up) const {
    return stack_.size() > up ? Local(stack_[stack_.size() - 1 - up])
                              : std::string_view();
  }

  void Opened(std::string_view name) {
    if (name == "Placemark") {
      placemark_ = Placemark{};
      placemark_->At = at_;
    } else if (!placemark_) {
      return;
    } else if (name == "name" && Parent(1) == "Placemark") {
      collecting_ = true;
      collected_.clear();
    } else if (name == "coordinates") {
      collecting_ = true;
      collected_.clear();
    } else if (name == "Polygon") {
      placemark_->Found.Polygons.emplace_back();
    }
  }

  void Closed(std::string_view name) {
    if (name == "Placemark" && placemark_) {
      Place(out_, placemark_->Name, std::move(placemark_->Found));
      placemark_.reset();
      return;
    }
    if (!placemark_) {
      return;
    }
    if (name == "name" && Parent(0) == "Placemark" && collecting_) {
      placemark_->Name = OneLine(collected_);
      collecting_ = false;
    } else if (name == "coordinates" && collecting_) {
      collecting_ = false;
      Ring ring = Tuples(collected_);
      Shapes& found = placemark_->Found;
      if (Parent(0) == "Point") {
        found.Points.insert(found.Points.end(), ring.begin(), ring.end());
      } else if (Parent(0) == "LinearRing" && Within("Polygon") &&
                 !found.Polygons.empty()) {
        Polygon& polygon = found.Polygons.back();
        const bool outer = Within("outerBoundaryIs");
        if (outer && !polygon.empty() && polygon.front().empty()) {
          polygon.front() = std::move(ring);
        } else if (outer) {
          polygon.insert(polygon.begin(), std::move(ring));
        } else {
          if (polygon.empty()) {
            polygon.emplace_back();  // its outer ring, yet to come
          }
          polygon.push_back(std::move(ring));
        }
      } else {
        found.Lines = found.Lines || !ring.empty();
      }
    } else if (name == "Polygon") {
      std::vector<Polygon>& polygons = placemark_->Found.Polygons;
      if (!polygons.empty() &&
          (polygons.back().empty() || polygons.back().front().empty())) {
        polygons.pop_back();
      }
    }
  }

  // "lon,lat[,alt]" tuples between blanks.
  Ring Tuples(std::string_view text) {
    Ring ring;
    std::size_t i = 0;
    while (true) {
      while (i < text.size() && IsBlank(static_cast<unsigned char>(text[i]))) {
        ++i;
      }
      if (i >= text.size()) {
        break;
      }
      std::size_t end = i;
      while (end < text.size() &&
             !IsBlank(static_cast<unsigned char>(text[end]))) {
        ++end;
      }
      const std::string_view tuple = text.substr(i, end - i);
      i = end;
      const std::size_t c1 = tuple.find(',');
      const std::size_t c2 =
          c1 == std::string_view::npos ? c1 : tuple.find(',', c1 + 1);
      const std::optional<double> lon = Number(tuple.substr(0, c1));
      const std::optional<double> lat =
          c1 == std::string_view::npos
              ? std::nullopt
              : Number(tuple.substr(c1 + 1, c2 == std::string_view::npos
                                                ? std::string_view::npos
                                                : c2 - c1 - 1));
      if (!lon || !lat ||
          (c2 != std::string_view::npos && !Number(tuple.substr(c2 + 1)))) {
        Refuse(file_, PlacemarkWhere() + ": «" +
                          std::string(tuple.substr(0, 40)) +
                          "» не долгота,широта");
      }
      if (!LonLat(*lon, *lat)) {
        Checked(file_, PlacemarkWhere(), *lon, *lat);
      }
      ring.push_back({*lat, *lon + 0.0});
    }
    return ring;
  }

  struct Placemark {
    std::string Name;
    Shapes Found;
    std::size_t At = 0;  // where it starts, for the messages
  };

  std::string PlacemarkWhere() const {
    return "Placemark в " + Line(LineOf(text_, placemark_->At));
  }

  static constexpr std::size_t kMaxText = 16U << 20U;

  std::string_view text_;
  std::string_view file_;
  std::size_t at_ = 0;
  std::vector<std::string> stack_;
  std::optional<Placemark> placemark_;
  bool collecting_ = false;
  std::string collected_;
  ImportedPlaces out_;
};

std::string Extension(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) {
    name.remove_prefix(slash + 1);
  }
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string()
                                       : Folded(name.substr(dot + 1));
}

}  // namespace

bool IsPlacesFileName(std::string_view name) {
  const std::string e = Extension(name);
  return e == "geojson" || e == "json" || e == "kml" || e == "csv";
}

ImportedPlaces ReadPlacesGeoJson(std::string_view text, std::string_view name) {
  text = WithoutBom(text);
  if (text.find('\0') != std::string_view::npos) {
    Refuse(name,
           Line(LineOf(text, text.find('\0'))) + ": нулевой байт в тексте");
  }
  GeoJsonReader reader(text, name);
  if (!Json::sax_parse(text, &reader) || !reader.Rooted()) {
    Refuse(name, "это не GeoJSON: нужен объект JSON с «type»");
  }
  return reader.Take();
}

ImportedPlaces ReadPlacesKml(std::string_view text, std::string_view name) {
  text = WithoutBom(text);
  std::string decoded;
  // The declaration's encoding: UTF-8, or Windows-1251 as Russian tools
  // may write.
  if (text.starts_with("<?xml")) {
    const std::string declaration = Folded(text.substr(0, text.find("?>")));
    const std::size_t at = declaration.find("encoding");
    if (at != std::string::npos) {
      const std::size_t q = declaration.find_first_of("\"'", at);
      const std::size_t e =
          q == std::string::npos ? q : declaration.find(declaration[q], q + 1);
      const std::string encoding =
          e == std::string::npos ? "" : declaration.substr(q + 1, e - q - 1);
      if (encoding == "windows-1251" || encoding == "cp1251") {
        const std::optional<std::string> utf8 = DecodeCp1251(text);
        if (!utf8) {
          Refuse(name, "байт 0x98 не знак Windows-1251");
        }
        decoded = *utf8;
        text = decoded;
      } else if (encoding != "utf-8" && encoding != "utf8" &&
                 encoding != "us-ascii") {
        Refuse(name, "кодировка «" + encoding +
                         "» не читается: нужна UTF-8 или Windows-1251");
      }
    }
  }
  if (!IsUtf8(text)) {
    std::size_t i = 0;
    while (Utf8Length(text, i) != 0) {
      i += Utf8Length(text, i);
    }
    Refuse(name, Line(LineOf(text, i)) + ": текст не в кодировке UTF-8");
  }
  return KmlReader(text, name).Read();
}

ImportedPlaces ReadPlacesCsv(std::string_view bytes, std::string_view name) {
  bytes = WithoutBom(bytes);
  std::string text(bytes);
  if (!IsUtf8(text)) {
    const std::optional<std::string> utf8 = DecodeCp1251(bytes);
    if (!utf8) {
      Refuse(name, "текст ни в UTF-8, ни в Windows-1251");
    }
    text = *utf8;
  }
  const char separator = CsvSeparator(text);
  // Where "," separates fields, a comma is no decimal mark.
  const char mark = separator == ',' ? '.' : ',';
  CsvSplitter split(text, separator, name);
  std::optional<CsvRecord> header = split.Next();
  while (header && header->Fields.size() == 1 &&
         Trim(header->Fields[0]).empty()) {
    header = split.Next();
  }
  if (!header) {
    Refuse(name, "файл пуст");
  }
  const std::vector<std::string>& columns = header->Fields;
  const int wkt = ColumnOf(columns, {"wkt", "wkt_geom", "geometry", "geom",
                                     "the_geom", "геометрия"});
  const int x =
      ColumnOf(columns, {"x", "lon", "lng", "long", "longitude", "долгота"});
  const int y = ColumnOf(columns, {"y", "lat", "latitude", "широта"});
  int nameColumn = -1;
  int best = std::numeric_limits<int>::max();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const int rank = NameRank(columns[i]);
    if (rank >= 0 && rank < best) {
      best = rank;
      nameColumn = static_cast<int>(i);
    }
  }
  if (wkt < 0 && (x < 0 || y < 0)) {
    Refuse(name,
           "нет столбцов с координатами: нужен WKT, или X и Y, или широта и "
           "долгота (lat, lon)");
  }
  ImportedPlaces out;
  const auto field = [](const CsvRecord& r, int i) -> std::string_view {
    return i >= 0 && static_cast<std::size_t>(i) < r.Fields.size()
               ? Trim(r.Fields[static_cast<std::size_t>(i)])
               : std::string_view();
  };
  while (std::optional<CsvRecord> r = split.Next()) {
    if (r->Fields.size() == 1 && Trim(r->Fields[0]).empty()) {
      continue;  // a blank line
    }
    const std::string where = Line(r->Line);
    const std::string placeName = OneLine(field(*r, nameColumn));
    const std::string_view geometry = field(*r, wkt);
    if (wkt >= 0 && !geometry.empty()) {
      Place(out, placeName, WktReader(geometry, name, where).Read());
      continue;
    }
    const std::string_view xs = field(*r, x);
    const std::string_view ys = field(*r, y);
    if (x < 0 || y < 0 || (xs.empty() && ys.empty())) {
      ++out.SkippedEmpty;
      continue;
    }
    const std::optional<double> lon = Number(xs, mark);
    const std::optional<double> lat = Number(ys, mark);
    if (!lon || !lat) {
      Refuse(name, where + ": «" + std::string(!lon ? xs : ys).substr(0, 40) +
                       "» не число");
    }
    Shapes shapes;
    shapes.Points.push_back(Checked(name, where, *lon, *lat));
    Place(out, placeName, std::move(shapes));
  }
  return out;
}

ImportedPlaces ReadPlaces(std::string_view bytes, std::string_view name) {
  if (bytes.size() > kPlacesMaxBytes) {
    Refuse(name,
           "файл больше " + std::to_string(kPlacesMaxBytes >> 20U) + " МБ");
  }
  if (bytes.starts_with("PK\x03\x04")) {
    Refuse(name,
           "это сжатый файл (KMZ или ZIP): распакуйте из него KML и "
           "выберите его");
  }
  const std::string e = Extension(name);
  if (e == "geojson" || e == "json") {
    return ReadPlacesGeoJson(bytes, name);
  }
  if (e == "kml") {
    return ReadPlacesKml(bytes, name);
  }
  if (e == "csv") {
    return ReadPlacesCsv(bytes, name);
  }
  const std::string_view text = Trim(WithoutBom(bytes));
  if (text.starts_with('{')) {
    return ReadPlacesGeoJson(bytes, name);
  }
  if (text.starts_with('<')) {
    return ReadPlacesKml(bytes, name);
  }
  return ReadPlacesCsv(bytes, name);
}

std::string PlacesRefusal(std::string_view file, std::string_view problem) {
  return "Объекты из «" + Readable(file) +
         "» не добавлены: " + std::string(problem) + ".";
}

std::string ImportedPlacesNote(const ImportedPlaces& places,
                               std::string_view name) {
  std::string note =
      "Добавлено объектов: " + std::to_string(places.Places.size()) + " (из «" +
      Readable(name) + "»)";
  if (places.SkippedLines > 0) {
    note += "; пропущено линий: " + std::to_string(places.SkippedLines);
  }
  if (places.SkippedEmpty > 0) {
    note += "; без координат: " + std::to_string(places.SkippedEmpty);
  }
  return note + ".";
}

}  // namespace sdyav
