#include "sdyav/coordinates.h"

#include <GeographicLib/Constants.hpp>
#include <GeographicLib/DMS.hpp>
#include <cmath>
#include <cstdio>
#include <vector>

#include "sdyav/format.h"

namespace sdyav {
namespace {

std::string Fixed(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string out = text;
  for (char& c : out) {
    if (c == '.') {
      c = ',';
    }
  }
  return out;
}

std::string Whole(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.0f", std::floor(value + 0.5));
  return text;
}

// A copy made afresh rather than replaced in place, which GCC 12 takes for
// overlapping copies.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  if (s.find(from) == std::string::npos) {
    return;
  }
  std::string out;
  std::size_t at = 0;
  for (std::size_t hit = s.find(from); hit != std::string::npos;
       hit = s.find(from, at)) {
    out.append(s, at, hit - at);
    out.append(to);
    at = hit + from.size();
  }
  out.append(s, at, std::string::npos);
  s = std::move(out);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHemisphere(char c) {
  return c == 'N' || c == 'S' || c == 'E' || c == 'W' || c == 'n' || c == 's' ||
         c == 'e' || c == 'w';
}

// "с. ш." and its kin as the Latin letter GeographicLib reads.
void LatinHemispheres(std::string& s) {
  const struct {
    const char* First[2];
    const char* Second[2];
    const char* Latin;
  } words[] = {
      {{"с", "С"}, {"ш", "Ш"}, " N "},
      {{"ю", "Ю"}, {"ш", "Ш"}, " S "},
      {{"в", "В"}, {"д", "Д"}, " E "},
      {{"з", "З"}, {"д", "Д"}, " W "},
  };
  for (const auto& w : words) {
    for (const char* first : w.First) {
      for (const char* gap : {". ", ".", " ", ""}) {
        for (const char* second : w.Second) {
          for (const char* end : {".", ""}) {
            std::string word(first);
            word.append(gap).append(second).append(end);
            ReplaceAll(s, word, w.Latin);
          }
        }
      }
    }
  }
}

std::string Trimmed(std::string_view s) {
  const std::size_t from = s.find_first_not_of(" \t\r\n");
  if (from == std::string_view::npos) {
    return {};
  }
  const std::size_t to = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(from, to - from + 1));
}

std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> out;
  std::string word;
  for (const char c : s) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) {
        out.push_back(std::move(word));
        word.clear();
      }
    } else {
      word += c;
    }
  }
  if (!word.empty()) {
    out.push_back(std::move(word));
  }
  return out;
}

std::optional<double> PlainNumber(std::string_view text) {
  const std::optional<double> v = ReadWholeNumber(text);
  if (!v || !std::isfinite(*v)) {
    return std::nullopt;
  }
  return v;
}

// One of latitude or longitude for GeographicLib: markers kept, bare
// numbers apart joined as degrees:minutes:seconds, blanks gone.
std::string Angle(std::string_view part) {
  const std::vector<std::string> words = Words(part);
  std::string out;
  bool lastNumber = false;
  for (const std::string& w : words) {
    const bool number = IsDigit(w.back()) || w.back() == '.';
    const bool startsNumber = IsDigit(w.front()) || w.front() == '.';
    if (lastNumber && startsNumber) {
      out += ':';
    }
    out += w;
    lastNumber = number;
  }
  return out;
}

// The text's two halves, latitude's and longitude's in either order.
std::optional<std::pair<std::string, std::string>> Halves(
    const std::string& s) {
  for (const char separator : {';', ','}) {
    const std::size_t at = s.find(separator);
    if (at != std::string::npos) {
      if (s.find(separator, at + 1) != std::string::npos) {
        return std::nullopt;
      }
      return std::pair{s.substr(0, at), s.substr(at + 1)};
    }
  }
  // Before the second hemisphere where one leads, else after the first.
  if (!s.empty() && IsHemisphere(s[0])) {
    for (std::size_t i = 1; i < s.size(); ++i) {
      if (IsHemisphere(s[i])) {
        return std::pair{s.substr(0, i), s.substr(i)};
      }
    }
    return std::nullopt;
  }
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (IsHemisphere(s[i])) {
      const std::string rest = Trimmed(s.substr(i + 1));
      if (rest.empty()) {
        return std::nullopt;
      }
      return std::pair{s.substr(0, i + 1), rest};
    }
  }
  const std::vector<std::string> words = Words(s);
  const std::size_t n = words.size();
  if (n != 2 && n != 4 && n != 6) {
    return std::nullopt;
  }
  std::string a;
  std::string b;
  for (std::size_t i = 0; i < n; ++i) {
    std::string& to = i < n / 2 ? a : b;
    if (!to.empty()) {
      to += ' ';
    }
    to += words[i];
  }
  return std::pair{a, b};
}

std::optional<GeoPoint> ReadGrid(std::string s) {
  for (const char* mark : {"X", "x", "Y", "y", "Х", "х", "У", "у", "=", ":"}) {
    ReplaceAll(s, mark, " ");
  }
  ReplaceAll(s, ",", ".");
  const std::vector<std::string> words = Words(s);
  if (words.size() != 2) {
    return std::nullopt;
  }
  const auto x = PlainNumber(words[0]);
  const auto y = PlainNumber(words[1]);
  if (!x || !y || !(*x > 1000 && *x < 1e7) || !(*y >= 1e6 && *y < 61e6)) {
    return std::nullopt;
  }
  const int zone = static_cast<int>(std::floor(*y / 1e6));
  // Within a zone's reach of its meridian, and not near the poles.
  const double east = *y - zone * 1e6 - 500000;
  if (zone < 1 || zone > 60 || std::fabs(east) > 400000) {
    return std::nullopt;
  }
  const GeoPoint onPulkovo =
      Unproject(GaussKrugerProjection(zone), PlanePoint{*y, *x});
  if (!std::isfinite(onPulkovo.Lat) || std::fabs(onPulkovo.Lat) > 85) {
    return std::nullopt;
  }
  return ToWgs84(GeoDatum::Pulkovo1942, onPulkovo);
}

}  // namespace

std::string CoordinatesText(GeoPoint p) {
  double lon = std::remainder(p.Lon, 360.0);
  if (lon == -180) {
    lon = 180;
  }
  return Fixed(std::fabs(p.Lat), 5) + (p.Lat < 0 ? "° ю. ш., " : "° с. ш., ") +
         Fixed(std::fabs(lon), 5) + (lon < 0 ? "° з. д." : "° в. д.");
}

GridPoint GaussKrugerOf(GeoPoint wgs84, int zone) {
  const GeoPoint pulkovo = FromWgs84(GeoDatum::Pulkovo1942, wgs84);
  GridPoint g;
  g.Zone = zone >= 1 && zone <= 60 ? zone : GaussKrugerZone(pulkovo.Lon);
  const PlanePoint p = Project(GaussKrugerProjection(g.Zone), pulkovo);
  g.X = p.Y;
  g.Y = p.X;
  return g;
}

std::string GridText(const GridPoint& g) {
  return "СК-42, зона " + std::to_string(g.Zone) + ": X " + Whole(g.X) +
         ", Y " + Whole(g.Y);
}

std::optional<GeoPoint> ReadTypedCoordinates(std::string_view text) {
  std::string s = Trimmed(text);
  if (s.empty() || s.size() > 200) {
    return std::nullopt;
  }
  if (const auto grid = ReadGrid(s)) {
    return grid;
  }
  LatinHemispheres(s);
  ReplaceAll(s, "\xC2\xA0", " ");  // a no-break space from a table's cell
  ReplaceAll(s, "\t", " ");
  // Decimal commas where no point is, else commas part the halves.
  if (s.find('.') == std::string::npos) {
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
      if (s[i] == ',' && IsDigit(s[i - 1]) && IsDigit(s[i + 1])) {
        s[i] = '.';
      }
    }
  }
  const auto halves = Halves(Trimmed(s));
  if (!halves) {
    return std::nullopt;
  }
  const std::string a = Angle(Trimmed(halves->first));
  const std::string b = Angle(Trimmed(halves->second));
  if (a.empty() || b.empty()) {
    return std::nullopt;
  }
  try {
    double lat = 0;
    double lon = 0;
    GeographicLib::DMS::DecodeLatLon(a, b, lat, lon, false);
    if (!std::isfinite(lat) || !std::isfinite(lon)) {
      return std::nullopt;
    }
    return GeoPoint{lat, lon};
  } catch (const GeographicLib::GeographicErr&) {
    return std::nullopt;
  }
}

}  // namespace sdyav
