#include "sdyav/calibration.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

#include "sdyav/cp1251.h"
#include "sdyav/format.h"
#include "sdyav/situation.h"
#include "sdyav/utf8.h"

namespace sdyav {
namespace {

constexpr double kRadian = 3.14159265358979323846 / 180;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

std::string Cased(std::string_view text, char (*to)(char)) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), to);
  return out;
}

std::string Suffix(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string()
                                       : Cased(name.substr(dot + 1), Lower);
}

std::string Base(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return std::string(name.substr(0, dot));
}

// What the user reads: UTF-8 as it is, else Windows-1251's letters.
std::string Readable(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && Utf8Length(text, i) != 0) {
    i += Utf8Length(text, i);
  }
  if (i == text.size()) {
    return std::string(text);
  }
  return DecodeCp1251(text).value_or("?");
}

std::string Metres(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string out = text;
  std::replace(out.begin(), out.end(), '.', ',');
  return out + " м";
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

[[noreturn]] void Refuse(std::string_view name, std::string_view problem) {
  throw SituationError("Файл привязки «" + Readable(name) +
                       "» не использован: " + std::string(problem) +
                       "; задайте масштаб и север двумя щелчками.");
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' ||
                        s.front() == '\r' || s.front() == '\n')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' ||
                        s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

// A number in the classic locale filling the whole text; none for any
// other text.
std::optional<double> ReadNumber(std::string_view text) {
  const std::string t(Trim(text));
  if (t.empty()) {
    return std::nullopt;
  }
  const std::optional<double> v = ReadWholeNumber(t);
  if (!v || !std::isfinite(*v)) {
    return std::nullopt;
  }
  return v;
}

// Letters and digits alone, in lower case: "WGS_1984" and "WGS 84" differ
// only in that, "Pulkovo_1942" and "Pulkovo 1942" not at all.
std::string Folded(std::string_view s) {
  std::string out;
  for (const char c : s) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) {
      out += c;
    } else if (c >= 'A' && c <= 'Z') {
      out += Lower(c);
    }
  }
  return out;
}

// ---------------------------------------------------------------- WKT

struct WktNode {
  std::string Keyword;              // upper case
  std::vector<std::string> Values;  // quoted texts and bare words in order
  std::vector<WktNode> Children;

  const WktNode* Child(std::initializer_list<std::string_view> keywords) const {
    for (const WktNode& c : Children) {
      for (const std::string_view k : keywords) {
        if (c.Keyword == k) {
          return &c;
        }
      }
    }
    return nullptr;
  }
  // Depth first, this one first.
  const WktNode* Find(std::initializer_list<std::string_view> keywords) const {
    for (const std::string_view k : keywords) {
      if (Keyword == k) {
        return this;
      }
    }
    for (const WktNode& c : Children) {
      if (const WktNode* f = c.Find(keywords)) {
        return f;
      }
    }
    return nullptr;
  }
  std::string Name() const {
    return Values.empty() ? std::string() : Values[0];
  }
  std::optional<double> NumberAt(std::size_t i) const {
    return i < Values.size() ? ReadNumber(Values[i]) : std::nullopt;
  }
};

class WktReader {
 public:
  WktReader(std::string_view text, std::string_view name)
      : text_(text), name_(name) {}

  WktNode Read() {
    Skip();
    WktNode root = Node(0);
    Skip();
    if (at_ != text_.size()) {
      Fail("после описания системы координат лишний текст");
    }
    return root;
  }

 private:
  static constexpr int kMaxDepth = 16;

  [[noreturn]] void Fail(std::string_view problem) const {
    Refuse(name_, "это не описание системы координат WKT (" +
                      std::string(problem) + ")");
  }

  void Skip() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                  text_[at_] == '\r' || text_[at_] == '\n')) {
      ++at_;
    }
  }

  static bool Word(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-' ||
           c == '+';
  }

  std::string Bare() {
    const std::size_t start = at_;
    while (at_ < text_.size() && Word(text_[at_])) {
      ++at_;
    }
    return std::string(text_.substr(start, at_ - start));
  }

  WktNode Node(int depth) {
    if (depth > kMaxDepth) {
      Fail("вложенность глубже " + std::to_string(kMaxDepth));
    }
    WktNode node;
    node.Keyword = Cased(Bare(), Upper);
    if (node.Keyword.empty()) {
      Fail("нет ключевого слова");
    }
    Skip();
    if (at_ >= text_.size() || (text_[at_] != '[' && text_[at_] != '(')) {
      Fail("после «" + node.Keyword + "» нет скобки");
    }
    const char close = text_[at_] == '[' ? ']' : ')';
    ++at_;
    while (true) {
      Skip();
      if (at_ >= text_.size()) {
        Fail("текст обрывается");
      }
      if (text_[at_] == '"') {
        node.Values.push_back(Quoted());
      } else {
        const std::size_t start = at_;
        std::string word = Bare();
        if (word.empty()) {
          Fail("неожиданный знак");
        }
        Skip();
        if (at_ < text_.size() && (text_[at_] == '[' || text_[at_] == '(')) {
          at_ = start;
          node.Children.push_back(Node(depth + 1));
        } else {
          node.Values.push_back(std::move(word));
        }
      }
      Skip();
      if (at_ >= text_.size()) {
        Fail("текст обрывается");
      }
      if (text_[at_] == ',') {
        ++at_;
        continue;
      }
      if (text_[at_] == close) {
        ++at_;
        return node;
      }
      Fail("нет закрывающей скобки");
    }
  }

  std::string Quoted() {
    std::string out;
    ++at_;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') {
        if (at_ < text_.size() && text_[at_] == '"') {
          out += '"';
          ++at_;
          continue;
        }
        return out;
      }
      out += c;
    }
    Fail("кавычка не закрыта");
  }

  std::string_view text_;
  std::string_view name_;
  std::size_t at_ = 0;
};

bool Contains(const std::string& folded, std::string_view part) {
  return folded.find(part) != std::string::npos;
}

// The datum of a geographic system's node, or the refusal.
GeoDatum DatumOf(const WktNode& geog, std::string_view file, bool* sphere) {
  const WktNode* datum = geog.Find({"DATUM", "GEODETICDATUM", "TRF"});
  const WktNode* ellipsoid = geog.Find({"SPHEROID", "ELLIPSOID"});
  const std::string name = Folded(datum ? datum->Name() : geog.Name());
  const double a = ellipsoid ? ellipsoid->NumberAt(1).value_or(0) : 0;
  const double inverse = ellipsoid ? ellipsoid->NumberAt(2).value_or(-1) : -1;
  *sphere = a == 6378137 && inverse == 0;
  if (Contains(name, "pulkovo1942") || Contains(name, "sk42") ||
      (Contains(name, "pulkovo") && a == 6378245)) {
    return GeoDatum::Pulkovo1942;
  }
  if (Contains(name, "wgs84") || Contains(name, "wgs1984") ||
      Contains(name, "worldgeodeticsystem1984") || *sphere ||
      Contains(name, "popularvisualisation")) {
    return GeoDatum::Wgs84;
  }
  Refuse(file, "датум «" + (datum ? datum->Name() : geog.Name()) +
                   "» не WGS 84 и не Пулково 1942");
}

// A unit's factor to metres (or radians), from UNIT, LENGTHUNIT or
// ANGLEUNIT among a node's own children.
std::optional<double> UnitOf(const WktNode& node,
                             std::initializer_list<std::string_view> kinds) {
  const WktNode* unit = node.Child(kinds);
  return unit ? unit->NumberAt(1) : std::nullopt;
}

// A parameter's value by any of its names (folded), the first found.
std::optional<double> Parameter(const WktNode& node,
                                std::initializer_list<std::string_view> names) {
  const std::function<std::optional<double>(const WktNode&)> look =
      [&](const WktNode& n) -> std::optional<double> {
    for (const WktNode& c : n.Children) {
      if (c.Keyword == "PARAMETER") {
        const std::string name = Folded(c.Name());
        for (const std::string_view want : names) {
          if (name == want) {
            return c.NumberAt(1);
          }
        }
      } else if (c.Keyword == "CONVERSION" ||
                 c.Keyword == "DERIVINGCONVERSION") {
        if (auto v = look(c)) {
          return v;
        }
      }
    }
    return std::nullopt;
  };
  return look(node);
}

bool IsWebMercatorName(const WktNode& root) {
  const std::string name = Folded(root.Name());
  if (Contains(name, "pseudomercator") || Contains(name, "webmercator") ||
      Contains(name, "popularvisualisation")) {
    return true;
  }
  for (const WktNode& c : root.Children) {
    if ((c.Keyword == "AUTHORITY" || c.Keyword == "ID") &&
        c.Values.size() >= 2 && Folded(c.Values[0]) == "epsg") {
      const std::string_view code = Trim(c.Values[1]);
      for (const std::string_view web :
           {"3857", "3785", "900913", "102100", "102113"}) {
        if (code == web) {
          return true;
        }
      }
    }
    if (c.Keyword == "EXTENSION" && c.Values.size() >= 2 &&
        c.Values[1].find("+a=6378137 +b=6378137") != std::string::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

MapProjection ReadPrj(std::string_view wkt, std::string_view name) {
  if (wkt.size() > kCalibrationMaxBytes) {
    Refuse(name, "файл больше " + std::to_string(kCalibrationMaxBytes >> 10U) +
                     " КБ");
  }
  const WktNode root = WktReader(wkt, name).Read();
  const WktNode* crs = &root;
  if (root.Keyword == "COMPD_CS" || root.Keyword == "COMPOUNDCRS") {
    crs = root.Children.empty() ? nullptr : &root.Children.front();
  }
  if (crs == nullptr) {
    Refuse(name, "в составной системе координат нет плановой");
  }
  const bool projected = crs->Keyword == "PROJCS" ||
                         crs->Keyword == "PROJCRS" ||
                         crs->Keyword == "PROJECTEDCRS";
  const bool geographic =
      crs->Keyword == "GEOGCS" || crs->Keyword == "GEOGCRS" ||
      crs->Keyword == "GEODCRS" || crs->Keyword == "GEOGRAPHICCRS";
  if (!projected && !geographic) {
    Refuse(name, "«" + crs->Keyword +
                     "» не система координат карты (нужна PROJCS или GEOGCS)");
  }
  const WktNode* geog =
      projected
          ? crs->Child({"GEOGCS", "BASEGEOGCRS", "GEOGCRS", "BASEGEODCRS"})
          : crs;
  if (geog == nullptr) {
    Refuse(name, "в «" + crs->Name() + "» нет географической системы (GEOGCS)");
  }
  bool sphere = false;
  MapProjection m;
  m.Datum = DatumOf(*geog, name, &sphere);
  if (const WktNode* primem = geog->Child({"PRIMEM", "PRIMEMERIDIAN"});
      primem != nullptr && primem->NumberAt(1).value_or(0) != 0) {
    Refuse(name, "начальный меридиан «" + primem->Name() + "» не Гринвич");
  }
  const double degree = kRadian;
  if (const std::optional<double> angle = UnitOf(*geog, {"UNIT", "ANGLEUNIT"});
      angle && std::fabs(*angle / degree - 1) > 1e-6) {
    Refuse(name, "угловые единицы не градусы (" + Number(*angle) + " рад)");
  }
  if (geographic) {
    m.Kind = ProjectionKind::LatLon;
    return m;
  }
  if (const std::optional<double> unit = UnitOf(*crs, {"UNIT", "LENGTHUNIT"});
      unit && std::fabs(*unit - 1) > 1e-9) {
    const WktNode* u = crs->Child({"UNIT", "LENGTHUNIT"});
    Refuse(name, "единицы «" + u->Name() + "» не метры");
  }
  const WktNode* method = crs->Find({"PROJECTION", "METHOD"});
  if (method == nullptr) {
    Refuse(name, "проекция не названа (нет PROJECTION)");
  }
  const std::string projection = Folded(method->Name());
  m.CentralMeridian =
      Parameter(*crs, {"centralmeridian", "longitudeofcenter",
                       "longitudeofnaturalorigin", "longitudeoforigin"})
          .value_or(0);
  m.LatitudeOfOrigin =
      Parameter(*crs, {"latitudeoforigin", "latitudeofnaturalorigin",
                       "latitudeofcenter"})
          .value_or(0);
  m.ScaleFactor = Parameter(*crs, {"scalefactor", "scalefactoratnaturalorigin"})
                      .value_or(1);
  m.FalseEasting = Parameter(*crs, {"falseeasting"}).value_or(0);
  m.FalseNorthing = Parameter(*crs, {"falsenorthing"}).value_or(0);
  if (projection == "transversemercator" || projection == "gausskruger" ||
      projection == "gaussschreibertransversemercator") {
    m.Kind = ProjectionKind::TransverseMercator;
  } else if (projection == "mercatorauxiliarysphere" ||
             projection == "popularvisualisationpseudomercator" ||
             Contains(projection, "pseudomercator") ||
             (Contains(projection, "mercator") &&
              (sphere || IsWebMercatorName(*crs)))) {
    m.Kind = ProjectionKind::WebMercator;
    m.Datum = GeoDatum::Wgs84;
    if (m.LatitudeOfOrigin != 0) {
      Refuse(name, "у Web Mercator широта начала не 0");
    }
  } else if (projection == "mercator1sp" || projection == "mercator" ||
             projection == "mercatorvarianta" || projection == "mercator2sp" ||
             projection == "mercatorvariantb") {
    m.Kind = ProjectionKind::Mercator;
    // True scale on a standard parallel instead of a factor on the equator.
    const double parallel =
        Parameter(*crs, {"standardparallel1", "latitudeof1ststandardparallel"})
            .value_or(0);
    if (parallel != 0) {
      const double f =
          m.Datum == GeoDatum::Pulkovo1942 ? 1 / 298.3 : 1 / 298.257223563;
      const double e2 = f * (2 - f);
      const double s = std::sin(parallel * kRadian);
      m.ScaleFactor = std::cos(parallel * kRadian) / std::sqrt(1 - e2 * s * s);
    }
  } else {
    Refuse(name, "проекция «" + method->Name() +
                     "» не поддерживается (известны Web Mercator, Меркатора "
                     "и поперечная Меркатора: UTM, Гаусса–Крюгера)");
  }
  if (m.Kind == ProjectionKind::Mercator && m.LatitudeOfOrigin != 0) {
    Refuse(name, "у проекции Меркатора широта начала не 0");
  }
  if (!(m.ScaleFactor > 0) || !std::isfinite(m.ScaleFactor)) {
    Refuse(name, "масштабный множитель " + Number(m.ScaleFactor));
  }
  return m;
}

namespace {

// ---------------------------------------------------------------- fitting

struct TiePoint {
  PixelPoint Pixel;
  PlanePoint Plane;
  int Number = 0;
};

// Two points: the map taken as not turned, as OziExplorer and GDAL take it,
// its scales across and down each from the points.
std::optional<std::array<double, 6>> FitUpright(const TiePoint& p,
                                                const TiePoint& q) {
  const double dx = q.Pixel.X - p.Pixel.X;
  const double dy = q.Pixel.Y - p.Pixel.Y;
  if (dx == 0 || dy == 0) {
    return std::nullopt;
  }
  const double a = (q.Plane.X - p.Plane.X) / dx;
  const double e = (q.Plane.Y - p.Plane.Y) / dy;
  return std::array<double, 6>{a, 0, p.Plane.X - a * p.Pixel.X,
                               0, e, p.Plane.Y - e * p.Pixel.Y};
}

// Three and more: the affine by least squares, about the points' centre.
std::optional<std::array<double, 6>> FitAffine(
    const std::vector<TiePoint>& points) {
  double mx = 0;
  double my = 0;
  for (const TiePoint& t : points) {
    mx += t.Pixel.X;
    my += t.Pixel.Y;
  }
  mx /= static_cast<double>(points.size());
  my /= static_cast<double>(points.size());
  double sxx = 0;
  double sxy = 0;
  double syy = 0;
  double sxX = 0;
  double syX = 0;
  double sxY = 0;
  double syY = 0;
  double sX = 0;
  double sY = 0;
  for (const TiePoint& t : points) {
    const double x = t.Pixel.X - mx;
    const double y = t.Pixel.Y - my;
    sxx += x * x;
    sxy += x * y;
    syy += y * y;
    sxX += x * t.Plane.X;
    syX += y * t.Plane.X;
    sxY += x * t.Plane.Y;
    syY += y * t.Plane.Y;
    sX += t.Plane.X;
    sY += t.Plane.Y;
  }
  const double det = sxx * syy - sxy * sxy;
  // Points on one line leave the direction across it unknown.
  if (!(det > 1e-9 * (sxx + syy) * (sxx + syy))) {
    return std::nullopt;
  }
  const double n = static_cast<double>(points.size());
  const double a = (syy * sxX - sxy * syX) / det;
  const double b = (sxx * syX - sxy * sxX) / det;
  const double d = (syy * sxY - sxy * syY) / det;
  const double e = (sxx * syY - sxy * sxY) / det;
  const double c = sX / n - a * mx - b * my;
  const double f = sY / n - d * mx - e * my;
  return std::array<double, 6>{a, b, c, d, e, f};
}

// ---------------------------------------------------------------- Ozi

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = line.find(',', start);
    out.push_back(Trim(line.substr(start, comma - start)));
    if (comma == std::string_view::npos) {
      return out;
    }
    start = comma + 1;
  }
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    out.push_back(line);
    if (end == std::string_view::npos) {
      break;
    }
    start = end + 1;
  }
  return out;
}

std::string FileNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path
                                                     : path.substr(slash + 1));
}

std::string PointsText(int n) {
  const int tens = n % 100;
  const int last = n % 10;
  const char* word = "точек";
  if (tens < 11 || tens > 14) {
    if (last == 1) {
      word = "точка";
    } else if (last >= 2 && last <= 4) {
      word = "точки";
    }
  }
  return std::to_string(n) + " " + word;
}

}  // namespace

OziCalibration ReadOziMap(std::string_view text, std::string_view name,
                          double width, double height) {
  if (text.size() > kCalibrationMaxBytes) {
    Refuse(name, "файл больше " + std::to_string(kCalibrationMaxBytes >> 10U) +
                     " КБ");
  }
  const std::vector<std::string_view> lines = Lines(text);
  std::string_view first = lines.front();
  if (first.starts_with("\xEF\xBB\xBF")) {
    first.remove_prefix(3);
  }
  if (!first.starts_with("OziExplorer Map Data File")) {
    Refuse(name,
           "это не файл OziExplorer (первая строка не «OziExplorer Map "
           "Data File»)");
  }
  if (lines.size() < 5) {
    Refuse(name, "файл обрывается до строки датума");
  }
  OziCalibration out;
  out.Image = Readable(FileNameOf(Trim(lines[2])));
  MapProjection m;
  const std::string datum = std::string(Fields(lines[4]).front());
  const std::string folded = Folded(datum);
  if (folded == "wgs84") {
    m.Datum = GeoDatum::Wgs84;
  } else if (folded.starts_with("pulkovo1942")) {
    m.Datum = GeoDatum::Pulkovo1942;
  } else {
    Refuse(name, "датум «" + Readable(datum) + "» не WGS 84 и не Pulkovo 1942");
  }
  std::optional<std::string> projectionName;
  std::vector<std::string_view> setup;
  struct Raw {
    int Number = 0;
    PixelPoint Pixel;
    std::optional<GeoPoint> Geo;
    std::optional<PlanePoint> Grid;
    int Zone = 0;
    bool South = false;
  };
  std::vector<Raw> raw;
  std::optional<PixelPoint> size;
  for (std::size_t i = 5; i < lines.size(); ++i) {
    const std::vector<std::string_view> f = Fields(lines[i]);
    const std::string_view key = f.front();
    if (key == "Map Projection" && f.size() > 1) {
      projectionName = std::string(f[1]);
    } else if (key == "Projection Setup") {
      setup = f;
    } else if (key == "IWH" && f.size() >= 4) {
      const auto w = ReadNumber(f[2]);
      const auto h = ReadNumber(f[3]);
      if (w && h && *w > 0 && *h > 0) {
        size = PixelPoint{*w, *h};
      }
    } else if (key.starts_with("Point") && key.size() > 5 && f.size() >= 17 &&
               f[1] == "xy") {
      const auto x = ReadNumber(f[2]);
      const auto y = ReadNumber(f[3]);
      if (!x || !y) {
        continue;  // a slot left empty
      }
      Raw r;
      r.Number = static_cast<int>(ReadNumber(key.substr(5)).value_or(0));
      r.Pixel = {*x, *y};
      const auto latD = ReadNumber(f[6]);
      const auto latM = ReadNumber(f[7]);
      const auto lonD = ReadNumber(f[9]);
      const auto lonM = ReadNumber(f[10]);
      const auto east = ReadNumber(f[14]);
      const auto north = ReadNumber(f[15]);
      if (latD && lonD) {
        double lat = std::fabs(*latD) + latM.value_or(0) / 60;
        double lon = std::fabs(*lonD) + lonM.value_or(0) / 60;
        if (f[8] == "S" || *latD < 0) {
          lat = -lat;
        }
        if (f[11] == "W" || *lonD < 0) {
          lon = -lon;
        }
        if (!(std::fabs(lat) <= 90) || !(std::fabs(lon) <= 360)) {
          Refuse(name, "у точки " + std::to_string(r.Number) +
                           " координаты вне Земли");
        }
        r.Geo = GeoPoint{lat, lon};
      } else if (east && north) {
        r.Grid = PlanePoint{*east, *north};
        r.Zone = static_cast<int>(ReadNumber(f[13]).value_or(0));
        r.South = f[16] == "S";
      } else {
        Refuse(name, "у точки " + std::to_string(r.Number) +
                         " нет ни широты и долготы, ни координат сетки");
      }
      raw.push_back(r);
    }
  }
  if (raw.size() < 2) {
    Refuse(name, "точек привязки " + std::to_string(raw.size()) +
                     ", а нужно хотя бы две");
  }
  if (!projectionName) {
    Refuse(name, "нет строки «Map Projection»");
  }
  const auto setupValue = [&setup](std::size_t i) -> std::optional<double> {
    return i < setup.size() ? ReadNumber(setup[i]) : std::nullopt;
  };
  const std::string projection = Folded(*projectionName);
  if (projection == "latitudelongitude") {
    m.Kind = ProjectionKind::LatLon;
  } else if (projection == "mercator") {
    m.Kind = ProjectionKind::Mercator;
    m.CentralMeridian = setupValue(2).value_or(0);
    m.ScaleFactor = setupValue(3).value_or(1);
    m.FalseEasting = setupValue(4).value_or(0);
    m.FalseNorthing = setupValue(5).value_or(0);
  } else if (projection == "transversemercator") {
    m.Kind = ProjectionKind::TransverseMercator;
    m.LatitudeOfOrigin = setupValue(1).value_or(0);
    const auto meridian = setupValue(2);
    if (!meridian) {
      Refuse(name,
             "у поперечной проекции Меркатора не задан осевой меридиан "
             "(строка «Projection Setup»)");
    }
    m.CentralMeridian = *meridian;
    m.ScaleFactor = setupValue(3).value_or(1);
    m.FalseEasting = setupValue(4).value_or(0);
    m.FalseNorthing = setupValue(5).value_or(0);
  } else if (projection == "utmuniversaltransversemercator") {
    // The zone is the points' own, else where their longitudes lie.
    int zone = 0;
    bool south = false;
    double lonSum = 0;
    int lons = 0;
    for (const Raw& r : raw) {
      if (r.Grid && r.Zone > 0 && zone == 0) {
        zone = r.Zone;
        south = r.South;
      }
      if (r.Geo) {
        lonSum += r.Geo->Lon;
        ++lons;
        south = r.Geo->Lat < 0;
      }
    }
    if (zone == 0 && lons > 0) {
      zone = static_cast<int>(std::floor((lonSum / lons + 180) / 6)) % 60 + 1;
    }
    if (zone < 1 || zone > 60) {
      Refuse(name, "не указана зона UTM");
    }
    const GeoDatum d = m.Datum;
    m = UtmProjection(zone, !south);
    m.Datum = d;
  } else {
    Refuse(name, "проекция «" + Readable(*projectionName) +
                     "» не поддерживается (известны Latitude/Longitude, "
                     "Mercator, Transverse Mercator)");
  }
  if (!(m.ScaleFactor > 0)) {
    Refuse(name, "масштабный множитель " + Number(m.ScaleFactor));
  }
  // Points marked on an image of another size are where they would be on
  // this one.
  const double kx = size ? width / size->X : 1;
  const double ky = size ? height / size->Y : 1;
  std::vector<TiePoint> points;
  for (const Raw& r : raw) {
    TiePoint t;
    t.Number = r.Number;
    // From the image's top left corner, as GDAL reads them too.
    t.Pixel = {r.Pixel.X * kx, r.Pixel.Y * ky};
    if (r.Geo) {
      t.Plane = Project(m, *r.Geo);
    } else if (m.Kind == ProjectionKind::LatLon) {
      Refuse(name, "у точки " + std::to_string(r.Number) +
                       " координаты сетки, а карта в широте и долготе");
    } else {
      t.Plane = *r.Grid;
    }
    if (!std::isfinite(t.Plane.X) || !std::isfinite(t.Plane.Y)) {
      Refuse(name, "точку " + std::to_string(r.Number) +
                       " нельзя показать в проекции карты");
    }
    for (const TiePoint& other : points) {
      if (other.Pixel == t.Pixel) {
        Refuse(name, "точки " + std::to_string(other.Number) + " и " +
                         std::to_string(t.Number) +
                         " стоят на одном месте изображения");
      }
    }
    points.push_back(t);
  }
  out.Geo.Projection = m;
  if (points.size() == 2) {
    const auto affine = FitUpright(points[0], points[1]);
    if (!affine) {
      Refuse(name,
             "две точки привязки на одной горизонтали или вертикали "
             "изображения: нужна третья");
    }
    out.Geo.Affine = *affine;
  } else {
    const auto affine = FitAffine(points);
    if (!affine) {
      Refuse(name, "точки привязки лежат на одной прямой");
    }
    out.Geo.Affine = *affine;
  }
  if (!IsUsable(out.Geo)) {
    Refuse(name,
           "по точкам привязки карта выходит зеркальной или сведённой "
           "в линию");
  }
  out.Points = static_cast<int>(points.size());
  double sum = 0;
  for (const TiePoint& t : points) {
    const GeoPoint fitted = PixelToGeo(out.Geo, t.Pixel);
    const GeoPoint given = ToWgs84(m.Datum, Unproject(m, t.Plane));
    const double r = GeodesicBetween(fitted, given).Distance;
    sum += r * r;
    if (r > out.MaxResidual) {
      out.MaxResidual = r;
      out.WorstPoint = t.Number;
    }
  }
  out.RmsResidual = std::sqrt(sum / out.Points);
  return out;
}

namespace {

// ---------------------------------------------------------------- KML

// The text of the first element of this local name (any namespace prefix)
// at or after from, within [from, to); none when there is none.
std::optional<std::string_view> Element(std::string_view text,
                                        std::string_view local,
                                        std::size_t* at = nullptr) {
  std::size_t from = 0;
  while (true) {
    const std::size_t open = text.find('<', from);
    if (open == std::string_view::npos) {
      return std::nullopt;
    }
    std::size_t nameEnd = open + 1;
    while (nameEnd < text.size() && text[nameEnd] != '>' &&
           text[nameEnd] != ' ' && text[nameEnd] != '/' &&
           text[nameEnd] != '\t' && text[nameEnd] != '\r' &&
           text[nameEnd] != '\n') {
      ++nameEnd;
    }
    std::string_view tag = text.substr(open + 1, nameEnd - open - 1);
    const std::size_t colon = tag.find(':');
    const std::string_view tagLocal =
        colon == std::string_view::npos ? tag : tag.substr(colon + 1);
    const std::size_t close = text.find('>', nameEnd);
    if (close == std::string_view::npos) {
      return std::nullopt;
    }
    if (tagLocal != local || tag.starts_with('/')) {
      from = open + 1;
      continue;
    }
    if (text[close - 1] == '/') {
      if (at) {
        *at = close + 1;
      }
      return std::string_view{};
    }
    const std::string end = "</" + std::string(tag) + ">";
    const std::size_t finish = text.find(end, close + 1);
    if (finish == std::string_view::npos) {
      return std::nullopt;
    }
    if (at) {
      *at = finish + end.size();
    }
    return text.substr(close + 1, finish - close - 1);
  }
}

std::string Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const std::size_t semi = text.find(';', i);
    const std::string_view entity =
        semi == std::string_view::npos ? "" : text.substr(i + 1, semi - i - 1);
    const char* plain = entity == "amp"    ? "&"
                        : entity == "lt"   ? "<"
                        : entity == "gt"   ? ">"
                        : entity == "quot" ? "\""
                        : entity == "apos" ? "'"
                                           : nullptr;
    if (plain == nullptr) {
      out += text[i];
      continue;
    }
    out += plain;
    i = semi;
  }
  return out;
}

}  // namespace

KmlCalibration ReadGroundOverlay(std::string_view text, std::string_view name,
                                 double width, double height) {
  if (text.size() > kCalibrationMaxBytes) {
    Refuse(name, "файл больше " + std::to_string(kCalibrationMaxBytes >> 10U) +
                     " КБ");
  }
  const std::optional<std::string_view> overlay =
      Element(text, "GroundOverlay");
  if (!overlay) {
    Refuse(name, "в нём нет наложения (GroundOverlay)");
  }
  KmlCalibration out;
  if (const auto icon = Element(*overlay, "Icon")) {
    if (const auto href = Element(*icon, "href")) {
      out.Image = FileNameOf(Trim(Unescaped(*href)));
    }
  }
  const std::optional<std::string_view> box = Element(*overlay, "LatLonBox");
  if (!box) {
    if (Element(*overlay, "LatLonQuad")) {
      Refuse(name,
             "наложение задано четырёхугольником (gx:LatLonQuad), а "
             "читается только прямоугольник LatLonBox");
    }
    Refuse(name, "у наложения нет границ (LatLonBox)");
  }
  const auto edge = [&](std::string_view which,
                        std::optional<double> fallback) -> double {
    const auto v = Element(*box, which);
    if (!v) {
      if (fallback) {
        return *fallback;
      }
      Refuse(name, "в LatLonBox нет «" + std::string(which) + "»");
    }
    const auto number = ReadNumber(Unescaped(*v));
    if (!number) {
      Refuse(name, "в LatLonBox «" + std::string(which) + "» не число");
    }
    return *number;
  };
  const double north = edge("north", std::nullopt);
  const double south = edge("south", std::nullopt);
  const double east0 = edge("east", std::nullopt);
  const double west = edge("west", std::nullopt);
  const double rotation = edge("rotation", 0.0);
  // Across the 180th meridian east is the smaller number.
  const double east = east0 < west ? east0 + 360 : east0;
  if (!(north > south) || north > 90 || south < -90 || !(east > west) ||
      east - west > 360) {
    Refuse(name, "границы LatLonBox не образуют прямоугольник (north " +
                     Number(north) + ", south " + Number(south) + ", east " +
                     Number(east0) + ", west " + Number(west) + ")");
  }
  // The box over the image, then turned about its centre.
  const double sx = (east - west) / width;
  const double sy = -(north - south) / height;
  const double cx = (east + west) / 2;
  const double cy = (north + south) / 2;
  const double c = std::cos(rotation * kRadian);
  const double s = std::sin(rotation * kRadian);
  // u = west + sx x, v = north + sy y; X = cx + c (u − cx) − s (v − cy),
  // Y = cy + s (u − cx) + c (v − cy).
  const double u0 = west - cx;
  const double v0 = north - cy;
  out.Geo.Projection = MapProjection{};
  out.Geo.Affine = {c * sx, -s * sy, cx + c * u0 - s * v0,
                    s * sx, c * sy,  cy + s * u0 + c * v0};
  if (!IsUsable(out.Geo)) {
    Refuse(name, "границы LatLonBox не образуют прямоугольник");
  }
  return out;
}

std::vector<std::string> CalibrationFileNames(std::string_view mapFileName) {
  std::vector<std::string> names;
  // The world files' own order first, as they always were looked for.
  const std::size_t dot = mapFileName.rfind('.');
  const std::string base(mapFileName.substr(0, dot));
  if (dot != std::string_view::npos && mapFileName.size() - dot > 2) {
    const std::string_view suffix = mapFileName.substr(dot + 1);
    const std::string w{Lower(suffix.front()), Lower(suffix.back()), 'w'};
    names.push_back(base + '.' + w);
    names.push_back(base + '.' + Cased(w, Upper));
  }
  for (const std::string_view s : {"wld", "prj", "map", "kml"}) {
    names.push_back(base + '.' + std::string(s));
    names.push_back(base + '.' + Cased(s, Upper));
  }
  return names;
}

std::span<const std::string_view> CalibrationFileExtensions() {
  static constexpr std::array<std::string_view, 7> kExtensions{
      "pgw", "jgw", "tfw", "wld", "prj", "map", "kml"};
  return kExtensions;
}

std::span<const std::string_view> CalibrationCompanionExtensions() {
  return CalibrationFileExtensions().subspan(4);
}

bool IsCalibrationFileName(std::string_view name) {
  const std::string s = Suffix(name);
  const std::span<const std::string_view> all = CalibrationFileExtensions();
  return !s.empty() && std::find(all.begin(), all.end(), s) != all.end();
}

std::optional<Calibration> ReadCalibration(
    const std::vector<CalibrationFile>& files, double width, double height) {
  const auto find = [&files](auto&& want) -> const CalibrationFile* {
    for (const CalibrationFile& f : files) {
      if (want(Suffix(f.Name))) {
        return &f;
      }
    }
    return nullptr;
  };
  // A world file's name ends as its image's does, in a "w": plan.bmp's is
  // plan.bpw.
  const CalibrationFile* world = find([](const std::string& s) {
    return s == "wld" || (s.size() == 3 && s[2] == 'w');
  });
  if (world != nullptr) {
    const CalibrationFile* prj = nullptr;
    for (const CalibrationFile& f : files) {
      if (Suffix(f.Name) == "prj" &&
          (prj == nullptr || Base(f.Name) == Base(world->Name))) {
        prj = &f;
      }
    }
    Calibration c;
    c.Used = world->Name;
    if (prj == nullptr) {
      // Degrees without a .prj are WGS 84's; metres stay a scale and north.
      const WorldFileAffine w = ReadWorldFileAffine(world->Text, world->Name);
      if (w.LooksLikeDegrees()) {
        c.Geo = Georeference{MapProjection{}, w.CornerAffine()};
        if (!IsUsable(*c.Geo)) {
          Refuse(world->Name,
                 "он отражает карту зеркально или сводит её в линию");
        }
        c.Note = "Привязка «" + Readable(world->Name) +
                 "» без файла .prj прочитана в градусах: WGS 84, широта и "
                 "долгота.";
        return c;
      }
      c.Plane = ReadWorldFile(world->Text, width, height, world->Name);
      return c;
    }
    const MapProjection projection = ReadPrj(prj->Text, prj->Name);
    const WorldFileAffine w = ReadWorldFileAffine(world->Text, world->Name);
    c.Geo = Georeference{projection, w.CornerAffine()};
    if (!IsUsable(*c.Geo)) {
      Refuse(world->Name, "он отражает карту зеркально или сводит её в линию");
    }
    if (projection.Kind == ProjectionKind::LatLon) {
      if (!w.LooksLikeDegrees()) {
        Refuse(world->Name, "по файлу «" + Readable(prj->Name) +
                                "» он в градусах, а числа в нём не градусы");
      }
    } else if (w.LooksLikeDegrees()) {
      Refuse(world->Name, "по файлу «" + Readable(prj->Name) +
                              "» он в метрах, а числа в нём похожи на градусы");
    }
    c.Note = "Привязка «" + Readable(world->Name) + "» и «" +
             Readable(prj->Name) + "»: " + ProjectionName(projection) + ".";
    return c;
  }
  if (const CalibrationFile* map =
          find([](const std::string& s) { return s == "map"; })) {
    const OziCalibration o = ReadOziMap(map->Text, map->Name, width, height);
    Calibration c;
    c.Used = map->Name;
    c.Geo = o.Geo;
    c.Note = "Привязка «" + Readable(map->Name) +
             "»: " + ProjectionName(o.Geo.Projection) + "; " +
             PointsText(o.Points);
    if (o.Points > 3) {
      c.Note += ", невязка " + Metres(o.RmsResidual) + " (наибольшая " +
                Metres(o.MaxResidual) + ", точка " +
                std::to_string(o.WorstPoint) + ")";
    }
    c.Note += ".";
    return c;
  }
  if (const CalibrationFile* kml =
          find([](const std::string& s) { return s == "kml"; })) {
    const KmlCalibration k =
        ReadGroundOverlay(kml->Text, kml->Name, width, height);
    Calibration c;
    c.Used = kml->Name;
    c.Geo = k.Geo;
    c.Note = "Привязка «" + Readable(kml->Name) +
             "»: наложение KML, WGS 84, широта и долгота.";
    return c;
  }
  return std::nullopt;
}

}  // namespace sdyav
