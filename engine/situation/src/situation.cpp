#include "sdyav/situation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "sdyav/message_text.h"
#include "sdyav/tables.h"
#include "sdyav/utf8.h"

namespace sdyav {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kFormat = "sdyav-situation";
constexpr int kVersion = 1;
// What the number fields take: five digits.
constexpr int kMaxNumber = 99999;
// Beyond these no situation goes; they bound what a hostile file costs.
constexpr std::size_t kMaxDepth = 32;
constexpr std::size_t kMaxValues = 200000;

[[noreturn]] void Refuse(std::string_view key, std::string_view problem) {
  std::string message = "Файл обстановки: ";
  if (!key.empty()) {
    message += "«";
    message += QuotedValue(key);
    message += "»: ";
  }
  message += problem;
  throw SituationError(message);
}

// The shortest text that reads back as the same number: a value just off
// a limit is never shown as the limit itself.
std::string Number(double value) {
  char text[32];
  int digits = 10;
  for (; digits < 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) {
      return text;
    }
  }
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

std::size_t Characters(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++n) {
    const std::size_t length = Utf8Length(text, i);
    i += length == 0 ? 1 : length;
  }
  return n;
}

// The text's line and column of a byte, both from 1, the column in
// characters.
std::string Where(std::string_view text, std::size_t byte) {
  byte = std::min(byte, text.size());
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < byte; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((c & 0xC0U) != 0x80U) {
      ++column;
    }
  }
  return "строка " + std::to_string(line) + ", знак " + std::to_string(column);
}

// Checks the text's syntax and size without building it, keeping the path
// of the value being read so that a fault is told by its key.
class PathChecker : public nlohmann::json_sax<Json> {
 public:
  explicit PathChecker(std::string_view text) : text_(text) {}

  bool null() override { return Value(); }
  bool boolean(bool /*value*/) override { return Value(); }
  bool number_integer(number_integer_t /*value*/) override { return Value(); }
  bool number_unsigned(number_unsigned_t /*value*/) override { return Value(); }
  bool number_float(number_float_t /*value*/,
                    const string_t& /*text*/) override {
    return Value();
  }
  bool string(string_t& /*value*/) override { return Value(); }
  bool binary(binary_t& /*value*/) override { return Value(); }
  bool start_object(std::size_t /*size*/) override { return Open(true); }
  bool key(string_t& name) override {
    frames_.back().Key = name;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t /*size*/) override { return Open(false); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t position, const std::string& last,
                   const nlohmann::detail::exception& error) override {
    const std::string where = Where(text_, position == 0 ? 0 : position - 1);
    std::string problem;
    const std::string what = error.what();
    if (error.id == 406) {
      problem = "число вне допустимого диапазона";
    } else if (what.find("UTF-8") != std::string::npos) {
      problem = "текст не в кодировке UTF-8";
    } else if (!last.empty() &&
               (last.back() == 'N' || last.back() == 'I' ||
                last.ends_with("Na") || last.ends_with("In"))) {
      problem = "NaN и бесконечность не числа JSON";
    } else if (what.find("; expected end of input") != std::string::npos) {
      problem = "после JSON лишние данные";
    } else if (what.find("end of input") != std::string::npos) {
      problem = "файл обрывается";
    } else {
      problem = "не JSON";
    }
    Fail(problem + " (" + where + ")");
    return false;
  }

  const std::string& Problem() const { return problem_; }
  const std::string& Key() const { return key_; }

 private:
  struct Frame {
    bool Object = false;
    std::string Key;
    std::size_t Index = 0;
  };

  std::string Path() const {
    std::string path;
    for (const Frame& f : frames_) {
      if (f.Object) {
        if (!f.Key.empty()) {
          if (!path.empty()) {
            path += '.';
          }
          path += f.Key;
        }
      } else {
        path += '[';
        path += std::to_string(f.Index);
        path += ']';
      }
    }
    return path;
  }

  void Fail(std::string problem) {
    if (problem_.empty()) {
      problem_ = std::move(problem);
      key_ = Path();
    }
  }

  bool Value() {
    if (++values_ > kMaxValues) {
      Fail("больше " + std::to_string(kMaxValues) + " значений");
      return false;
    }
    if (!frames_.empty() && !frames_.back().Object) {
      ++frames_.back().Index;
    }
    return true;
  }

  bool Open(bool object) {
    if (frames_.size() >= kMaxDepth) {
      Fail("вложенность глубже " + std::to_string(kMaxDepth));
      return false;
    }
    if (!Value()) {
      return false;
    }
    if (!frames_.empty() && !frames_.back().Object) {
      --frames_.back().Index;  // counted when it closes
    }
    frames_.push_back({object, {}, 0});
    return true;
  }

  bool Close() {
    frames_.pop_back();
    if (!frames_.empty() && !frames_.back().Object) {
      ++frames_.back().Index;
    }
    return true;
  }

  std::string_view text_;
  std::vector<Frame> frames_;
  std::size_t values_ = 0;
  std::string problem_;
  std::string key_;
};

// "objects[2]", built so that GCC 12 sees no overlap in it.
std::string Indexed(std::string_view key, std::size_t i) {
  std::string out(key);
  out += '[';
  out += std::to_string(i);
  out += ']';
  return out;
}

std::string_view TypeName(const Json& v) {
  if (v.is_null()) {
    return "null";
  }
  if (v.is_boolean()) {
    return "логическое значение";
  }
  if (v.is_number()) {
    return "число";
  }
  if (v.is_string()) {
    return "строка";
  }
  if (v.is_array()) {
    return "массив";
  }
  return "объект";
}

std::string Path(std::string_view parent, std::string_view key) {
  return parent.empty() ? std::string(key)
                        : std::string(parent) + "." + std::string(key);
}

const Json& Need(const Json& object, std::string_view parent,
                 std::string_view key) {
  const auto it = object.find(key);
  if (it == object.end()) {
    Refuse(Path(parent, key), "ключа нет");
  }
  return *it;
}

const Json& NeedObject(const Json& v, std::string_view key) {
  if (!v.is_object()) {
    Refuse(key, "нужен объект, а не " + std::string(TypeName(v)));
  }
  return v;
}

double NeedNumber(const Json& v, std::string_view key) {
  if (!v.is_number()) {
    Refuse(key, "нужно число, а не " + std::string(TypeName(v)));
  }
  const double value = v.get<double>();
  if (!std::isfinite(value)) {
    Refuse(key, "число вне допустимого диапазона");
  }
  return value;
}

std::string NeedString(const Json& v, std::string_view key) {
  if (!v.is_string()) {
    Refuse(key, "нужна строка, а не " + std::string(TypeName(v)));
  }
  return v.get<std::string>();
}

long long NeedWhole(const Json& v, std::string_view key, long long low,
                    long long high) {
  const double value = NeedNumber(v, key);
  if (value != std::floor(value) || value < static_cast<double>(low) ||
      value > static_cast<double>(high)) {
    Refuse(key, "нужно целое число от " + std::to_string(low) + " до " +
                    std::to_string(high) + ", а не " + Number(value));
  }
  return static_cast<long long>(value);
}

PixelPoint NeedPoint(const Json& v, std::string_view key) {
  if (!v.is_array() || v.size() != 2) {
    Refuse(key, "нужны две координаты [x, y] в пикселях изображения");
  }
  return {NeedNumber(v[0], std::string(key) + "[0]"),
          NeedNumber(v[1], std::string(key) + "[1]")};
}

PixelLine NeedLine(const Json& v, std::string_view key) {
  NeedObject(v, key);
  PixelLine line{NeedPoint(Need(v, key, "from"), Path(key, "from")),
                 NeedPoint(Need(v, key, "to"), Path(key, "to"))};
  if (line.From == line.To) {
    Refuse(key, "точки «from» и «to» совпадают");
  }
  return line;
}

int Position(std::span<const std::string_view> entries, const Json& v,
             std::string_view key) {
  const std::string text = NeedString(v, key);
  const auto it = std::find(entries.begin(), entries.end(), text);
  if (it == entries.end()) {
    std::string known;
    for (const std::string_view e : entries) {
      known += known.empty() ? "«" : ", «";
      known += e;
      known += "»";
    }
    Refuse(key, "«" + QuotedValue(text) + "» нет в списке (" + known + ")");
  }
  return static_cast<int>(it - entries.begin());
}

constexpr std::array<std::pair<ProjectionKind, std::string_view>, 4>
    kProjections{{{ProjectionKind::LatLon, "lat_lon"},
                  {ProjectionKind::WebMercator, "web_mercator"},
                  {ProjectionKind::Mercator, "mercator"},
                  {ProjectionKind::TransverseMercator, "transverse_mercator"}}};
constexpr std::array<std::pair<GeoDatum, std::string_view>, 2> kDatums{
    {{GeoDatum::Wgs84, "wgs84"}, {GeoDatum::Pulkovo1942, "pulkovo1942"}}};

template <typename T, std::size_t N>
T NeedName(const std::array<std::pair<T, std::string_view>, N>& names,
           const Json& v, std::string_view key) {
  const std::string text = NeedString(v, key);
  std::string known;
  for (const auto& [value, name] : names) {
    if (name == text) {
      return value;
    }
    known += known.empty() ? "«" : ", «";
    known += name;
    known += "»";
  }
  Refuse(key, "«" + text + "» нет в списке (" + known + ")");
}

template <typename T, std::size_t N>
std::string_view NameOf(
    const std::array<std::pair<T, std::string_view>, N>& names, T value) {
  for (const auto& [v, name] : names) {
    if (v == value) {
      return name;
    }
  }
  return names.front().second;
}

Georeference ReadGeoreference(const Json& v) {
  constexpr std::string_view key = "map.georeference";
  NeedObject(v, key);
  Georeference g;
  MapProjection& m = g.Projection;
  m.Kind = NeedName(kProjections, Need(v, key, "projection"),
                    Path(key, "projection"));
  m.Datum = NeedName(kDatums, Need(v, key, "datum"), Path(key, "datum"));
  const auto optional = [&](std::string_view name, double fallback) {
    const auto it = v.find(name);
    return it == v.end() ? fallback : NeedNumber(*it, Path(key, name));
  };
  m.CentralMeridian = optional("central_meridian", 0);
  m.LatitudeOfOrigin = optional("latitude_of_origin", 0);
  m.ScaleFactor = optional("scale_factor", 1);
  m.FalseEasting = optional("false_easting", 0);
  m.FalseNorthing = optional("false_northing", 0);
  if (!(m.ScaleFactor > 0)) {
    Refuse(Path(key, "scale_factor"),
           "нужен множитель больше нуля, а не " + Number(m.ScaleFactor));
  }
  const std::string affineKey = Path(key, "pixel_to_map");
  const Json& affine = Need(v, key, "pixel_to_map");
  if (!affine.is_array() || affine.size() != 6) {
    Refuse(affineKey,
           "нужны шесть чисел [A, B, C, D, E, F]: X = A x + B y + "
           "C, Y = D x + E y + F");
  }
  for (std::size_t i = 0; i < 6; ++i) {
    g.Affine[i] = NeedNumber(affine[i], Indexed(affineKey, i));
  }
  if (!IsUsable(g)) {
    Refuse(affineKey, "карта по ним выходит зеркальной или сведённой в линию");
  }
  return g;
}

GeoPoint NeedCoordinates(const Json& v, std::string_view key) {
  NeedObject(v, key);
  const GeoPoint p{NeedNumber(Need(v, key, "lat"), Path(key, "lat")),
                   NeedNumber(Need(v, key, "lon"), Path(key, "lon"))};
  if (!(p.Lat >= -90 && p.Lat <= 90)) {
    Refuse(Path(key, "lat"),
           "нужна широта от −90 до 90, а не " + Number(p.Lat));
  }
  if (!(p.Lon >= -180 && p.Lon <= 180)) {
    Refuse(Path(key, "lon"),
           "нужна долгота от −180 до 180, а не " + Number(p.Lon));
  }
  return p;
}

SituationMap ReadMap(const Json& v) {
  NeedObject(v, "map");
  SituationMap map;
  map.Image = NeedString(Need(v, "map", "image"), "map.image");
  if (map.Image.empty()) {
    Refuse("map.image", "пустая строка");
  }
  if (const auto it = v.find("georeference"); it != v.end()) {
    map.Geo = ReadGeoreference(*it);
    return map;
  }
  // Without a scale of its own the map takes the calibration beside its
  // image when the file is accepted.
  const auto scaleIt = v.find("scale");
  if (scaleIt == v.end()) {
    return map;
  }
  const Json& scale = NeedObject(*scaleIt, "map.scale");
  map.Scale = NeedLine(scale, "map.scale");
  map.Metres =
      NeedNumber(Need(scale, "map.scale", "metres"), "map.scale.metres");
  if (!(map.Metres > 0)) {
    Refuse("map.scale.metres",
           "нужно расстояние больше нуля, а не " + Number(map.Metres));
  }
  if (const auto it = v.find("north"); it != v.end()) {
    map.North = NeedLine(*it, "map.north");
  }
  return map;
}

// An object's name, the main object's too.
std::string NeedName(const Json& v, std::string_view key) {
  std::string name = NeedString(v, key);
  if (name.empty()) {
    Refuse(key, "пустое имя");
  }
  if (const std::size_t n = Characters(name); n > kObjectNameMaxCharacters) {
    Refuse(key, "имя длиннее " + std::to_string(kObjectNameMaxCharacters) +
                    " знаков (" + std::to_string(n) + ")");
  }
  return name;
}

SituationObject ReadObject(const Json& v, const std::string& key,
                           bool haveMap) {
  NeedObject(v, key);
  SituationObject o;
  o.Name = NeedName(Need(v, key, "name"), Path(key, "name"));
  const bool at = v.contains("at");
  const bool polar = v.contains("distance") || v.contains("azimuth");
  const bool geo = v.contains("coordinates");
  if (static_cast<int>(at) + static_cast<int>(polar) + static_cast<int>(geo) !=
      1) {
    Refuse(key,
           "нужно одно из: «at», «coordinates» или «distance» и «azimuth»");
  }
  if (at) {
    if (!haveMap) {
      Refuse(Path(key, "at"), "точка на карте, а карты в файле нет");
    }
    o.At = NeedPoint(v["at"], Path(key, "at"));
    return o;
  }
  if (geo) {
    o.Geo = NeedCoordinates(v["coordinates"], Path(key, "coordinates"));
    return o;
  }
  o.Distance = NeedNumber(Need(v, key, "distance"), Path(key, "distance"));
  if (o.Distance < 0) {
    Refuse(Path(key, "distance"),
           "нужно расстояние не меньше нуля, а не " + Number(o.Distance));
  }
  o.Azimuth = NeedNumber(Need(v, key, "azimuth"), Path(key, "azimuth"));
  if (o.Azimuth < 0 || o.Azimuth >= 360) {
    Refuse(Path(key, "azimuth"),
           "нужен азимут от 0 до 360 (не включая), а не " + Number(o.Azimuth));
  }
  return o;
}

// The choices of the inputs by their keys, in the main window's order; the
// wind speed is written as its metres a second.
struct ChoiceKey {
  Choice Which;
  std::string_view Key;
};
constexpr std::array<ChoiceKey, kChoiceCount> kChoiceKeys{{
    {Choice::Substance, "substance"},
    {Choice::Stability, "stability"},
    {Choice::Wind, "wind_speed"},
    {Choice::Storage, "storage"},
    {Choice::Terrain, "terrain"},
}};

const Json* Find(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// A number field: its figure, or null for an empty field.
std::string NeedField(const Json& v, std::string_view key) {
  if (v.is_null()) {
    return {};
  }
  return std::to_string(NeedWhole(v, key, 0, kMaxNumber));
}

int NeedChoice(Choice choice, const Json& v, std::string_view key) {
  const std::span<const std::string_view> entries =
      ChoiceEntries(choice).Entries;
  if (choice == Choice::Wind) {
    return static_cast<int>(
               NeedWhole(v, key, 1, static_cast<long long>(entries.size()))) -
           1;
  }
  return Position(entries, v, key);
}

// The facility of an older file: its substance, storage and quantity.
void ReadFacility(const Json& v, SituationInputs& in) {
  const Json& f = NeedObject(v, "facility");
  in.Choices[static_cast<std::size_t>(Choice::Substance)] =
      Position(ChoiceEntries(Choice::Substance).Entries,
               Need(f, "facility", "substance"), "facility.substance");
  in.Choices[static_cast<std::size_t>(Choice::Storage)] =
      Position(ChoiceEntries(Choice::Storage).Entries,
               Need(f, "facility", "storage"), "facility.storage");
  in.Quantity = std::to_string(NeedWhole(Need(f, "facility", "quantity"),
                                         "facility.quantity", 0, kMaxNumber));
}

void ReadInputs(const Json& v, SituationInputs& in) {
  const Json& inputs = NeedObject(v, "inputs");
  for (const ChoiceKey& c : kChoiceKeys) {
    if (const Json* value = Find(inputs, c.Key)) {
      in.Choices[static_cast<std::size_t>(c.Which)] =
          NeedChoice(c.Which, *value, Path("inputs", c.Key));
    }
  }
  if (const Json* value = Find(inputs, "distance")) {
    in.Distance = NeedField(*value, "inputs.distance");
  }
  if (const Json* value = Find(inputs, "quantity")) {
    in.Quantity = NeedField(*value, "inputs.quantity");
  }
}

// "2024-05-01T14:05", the accident's local time to the minute.
ReportTime NeedTime(const Json& v, std::string_view key) {
  const std::string text = NeedString(v, key);
  const auto digits = [&text](std::size_t from, std::size_t n, int& out) {
    const char* end = text.data() + from + n;
    return std::from_chars(text.data() + from, end, out).ptr == end;
  };
  ReportTime t;
  const bool shaped = text.size() == 16 && text[4] == '-' && text[7] == '-' &&
                      text[10] == 'T' && text[13] == ':' &&
                      std::all_of(text.begin(), text.end(),
                                  [](char c) {
                                    return (c >= '0' && c <= '9') || c == '-' ||
                                           c == 'T' || c == ':';
                                  }) &&
                      digits(0, 4, t.Year) && digits(5, 2, t.Month) &&
                      digits(8, 2, t.Day) && digits(11, 2, t.Hour) &&
                      digits(14, 2, t.Minute);
  const std::chrono::year_month_day date{
      std::chrono::year{t.Year},
      std::chrono::month{static_cast<unsigned>(t.Month)},
      std::chrono::day{static_cast<unsigned>(t.Day)}};
  if (!shaped || !date.ok() || t.Hour > 23 || t.Minute > 59) {
    Refuse(key, "нужны дата и время «ГГГГ-ММ-ДДTЧЧ:ММ», а не «" +
                    QuotedValue(text) + "»");
  }
  return t;
}

ReportDetails ReadDetails(const Json& v) {
  const Json& r = NeedObject(v, "report");
  ReportDetails d;
  const auto text = [&r](std::string_view key, std::string& out) {
    if (const Json* value = Find(r, key)) {
      out = NeedString(*value, Path("report", key));
      if (const std::size_t n = Characters(out);
          n > static_cast<std::size_t>(kDetailsMaxText)) {
        Refuse(Path("report", key), "текст длиннее " +
                                        std::to_string(kDetailsMaxText) +
                                        " знаков (" + std::to_string(n) + ")");
      }
    }
  };
  text("organisation", d.Organisation);
  text("object", d.Facility);
  text("place", d.Place);
  if (const Json* value = Find(r, "accident"); value && !value->is_null()) {
    d.AccidentTime = NeedTime(*value, "report.accident");
  }
  if (const Json* value = Find(r, "horizon_hours")) {
    d.HorizonHours = static_cast<int>(NeedWhole(
        *value, "report.horizon_hours", kMinHorizonHours, kMaxHorizonHours));
  }
  text("made_by_name", d.MadeByName);
  text("made_by_position", d.MadeByPosition);
  text("approved_by", d.ApprovedBy);
  return d;
}

Json NumberJson(double value) {
  // Whole numbers as integers: "270", not "270.0".
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    return static_cast<std::int64_t>(value);
  }
  return value;
}

Json PointJson(PixelPoint p) {
  return Json::array({NumberJson(p.X), NumberJson(p.Y)});
}

Json LineJson(const PixelLine& line) {
  Json j = Json::object();
  j["from"] = PointJson(line.From);
  j["to"] = PointJson(line.To);
  return j;
}

// A number field's digits as a figure, null when empty; none for a text
// the field could not hold.
std::optional<Json> FieldJson(const std::string& digits) {
  if (digits.empty()) {
    return Json(nullptr);
  }
  int value = 0;
  const char* end = digits.data() + digits.size();
  const auto [ptr, error] = std::from_chars(digits.data(), end, value);
  if (error != std::errc() || ptr != end || value < 0 || value > kMaxNumber) {
    return std::nullopt;
  }
  return Json(value);
}

Json InputsJson(const SituationInputs& in) {
  Json j = Json::object();
  for (const ChoiceKey& c : kChoiceKeys) {
    const std::optional<int>& p = in.Choices[static_cast<std::size_t>(c.Which)];
    const std::span<const std::string_view> entries =
        ChoiceEntries(c.Which).Entries;
    if (!p || *p < 0 || static_cast<std::size_t>(*p) >= entries.size()) {
      continue;
    }
    if (c.Which == Choice::Wind) {
      j[std::string(c.Key)] = *p + 1;
    } else {
      j[std::string(c.Key)] = entries[static_cast<std::size_t>(*p)];
    }
  }
  for (const auto& [key, field] : {std::pair{"distance", &in.Distance},
                                   std::pair{"quantity", &in.Quantity}}) {
    if (*field) {
      if (const std::optional<Json> v = FieldJson(**field)) {
        j[key] = *v;
      }
    }
  }
  return j;
}

Json DetailsJson(const ReportDetails& d) {
  Json j = Json::object();
  j["organisation"] = d.Organisation;
  j["object"] = d.Facility;
  j["place"] = d.Place;
  if (d.AccidentTime) {
    const ReportTime& t = *d.AccidentTime;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d", t.Year,
                  t.Month, t.Day, t.Hour, t.Minute);
    j["accident"] = text;
  } else {
    j["accident"] = nullptr;
  }
  j["horizon_hours"] = d.HorizonHours;
  j["made_by_name"] = d.MadeByName;
  j["made_by_position"] = d.MadeByPosition;
  j["approved_by"] = d.ApprovedBy;
  return j;
}

Json CoordinatesJson(GeoPoint p) {
  Json j = Json::object();
  j["lat"] = NumberJson(p.Lat);
  j["lon"] = NumberJson(p.Lon);
  return j;
}

Json GeoreferenceJson(const Georeference& g) {
  const MapProjection& m = g.Projection;
  Json j = Json::object();
  j["projection"] = NameOf(kProjections, m.Kind);
  j["datum"] = NameOf(kDatums, m.Datum);
  if (m.Kind == ProjectionKind::Mercator ||
      m.Kind == ProjectionKind::TransverseMercator ||
      m.Kind == ProjectionKind::WebMercator) {
    j["central_meridian"] = NumberJson(m.CentralMeridian);
    if (m.Kind == ProjectionKind::TransverseMercator) {
      j["latitude_of_origin"] = NumberJson(m.LatitudeOfOrigin);
    }
    j["scale_factor"] = NumberJson(m.ScaleFactor);
    j["false_easting"] = NumberJson(m.FalseEasting);
    j["false_northing"] = NumberJson(m.FalseNorthing);
  }
  Json affine = Json::array();
  for (const double v : g.Affine) {
    affine.push_back(NumberJson(v));
  }
  j["pixel_to_map"] = affine;
  return j;
}

void CheckInside(PixelPoint p, std::string_view key, double width,
                 double height) {
  if (!(p.X >= 0 && p.X <= width && p.Y >= 0 && p.Y <= height)) {
    Refuse(key, "точка (" + Number(p.X) + ", " + Number(p.Y) +
                    ") вне изображения " + Number(width) + " × " +
                    Number(height));
  }
}

}  // namespace

void CheckSituationSize(std::uint64_t bytes) {
  if (bytes > kSituationMaxBytes) {
    Refuse("", "файл больше " + std::to_string(kSituationMaxBytes >> 20U) +
                   " МБ (" + std::to_string(bytes >> 20U) + " МБ)");
  }
}

Situation ReadSituation(std::string_view text) {
  CheckSituationSize(text.size());
  // The JSON reader takes a zero byte for the end of the text: whatever
  // follows it would go unread.
  if (const std::size_t zero = text.find('\0');
      zero != std::string_view::npos) {
    PathChecker before(text);
    const bool whole = Json::sax_parse(text.substr(0, zero), &before) &&
                       before.Problem().empty();
    Refuse("", std::string(whole ? "после JSON лишние данные"
                                 : "нулевой байт в тексте") +
                   " (" + Where(text, zero) + ")");
  }
  PathChecker checker(text);
  if (!Json::sax_parse(text, &checker) || !checker.Problem().empty()) {
    Refuse(checker.Key(), checker.Problem().empty() ? std::string("не JSON")
                                                    : checker.Problem());
  }
  const Json root = Json::parse(text);
  if (!root.is_object()) {
    Refuse("", "нужен объект JSON, а не " + std::string(TypeName(root)));
  }
  const std::string format = NeedString(Need(root, "", "format"), "format");
  if (format != kFormat) {
    Refuse("format", "неизвестный формат «" + QuotedValue(format) +
                         "», нужен «" + std::string(kFormat) + "»");
  }
  const Json& version = Need(root, "", "version");
  if (!version.is_number()) {
    Refuse("version", "нужно число, а не " + std::string(TypeName(version)));
  }
  if (NeedNumber(version, "version") != kVersion) {
    Refuse("version", "версия " + Number(version.get<double>()) +
                          " не поддерживается, известна " +
                          std::to_string(kVersion));
  }

  Situation s;
  if (const auto it = root.find("map"); it != root.end()) {
    s.Map = ReadMap(*it);
  }
  if (const auto it = root.find("source_coordinates"); it != root.end()) {
    s.SourceGeo = NeedCoordinates(*it, "source_coordinates");
  }
  // Given by its coordinates, the source needs no place on the map: the
  // georeference gives it one when the file is accepted.
  if (!s.SourceGeo || root.contains("source")) {
    s.Source = NeedPoint(Need(root, "", "source"), "source");
  }
  s.WindFrom = static_cast<int>(
      NeedWhole(Need(root, "", "wind_from"), "wind_from", 0, 359));
  if (const auto it = root.find("objects"); it != root.end()) {
    if (!it->is_array()) {
      Refuse("objects", "нужен массив, а не " + std::string(TypeName(*it)));
    }
    if (it->size() > kSituationMaxObjects) {
      Refuse("objects", "больше " + std::to_string(kSituationMaxObjects) +
                            " объектов (" + std::to_string(it->size()) + ")");
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
      s.Objects.push_back(
          ReadObject((*it)[i], Indexed("objects", i), s.Map.has_value()));
    }
  }
  if (const auto it = root.find("main_object"); it != root.end()) {
    s.MainObject = NeedName(*it, "main_object");
  }
  // The facility of an older file first: the inputs, where both are, have
  // the last word.
  if (const auto it = root.find("facility"); it != root.end()) {
    ReadFacility(*it, s.Inputs);
  }
  if (const auto it = root.find("inputs"); it != root.end()) {
    ReadInputs(*it, s.Inputs);
  }
  if (const auto it = root.find("report"); it != root.end()) {
    s.Details = ReadDetails(*it);
  }
  return s;
}

std::string WriteSituation(const Situation& s) {
  Json root = Json::object();
  root["format"] = kFormat;
  root["version"] = kVersion;
  if (Json inputs = InputsJson(s.Inputs); !inputs.empty()) {
    root["inputs"] = std::move(inputs);
  }
  if (s.Details) {
    root["report"] = DetailsJson(*s.Details);
  }
  if (s.Map) {
    Json map = Json::object();
    map["image"] = s.Map->Image;
    if (s.Map->Geo) {
      map["georeference"] = GeoreferenceJson(*s.Map->Geo);
    } else if (s.Map->Metres > 0) {
      Json scale = LineJson(s.Map->Scale);
      scale["metres"] = NumberJson(s.Map->Metres);
      map["scale"] = scale;
      if (s.Map->North) {
        map["north"] = LineJson(*s.Map->North);
      }
    }
    root["map"] = map;
  }
  root["source"] = PointJson(s.Source);
  if (s.SourceGeo && !(s.Map && s.Map->Geo)) {
    root["source_coordinates"] = CoordinatesJson(*s.SourceGeo);
  }
  root["wind_from"] = s.WindFrom;
  root["main_object"] = s.MainObject;
  if (!s.Objects.empty()) {
    Json objects = Json::array();
    for (const SituationObject& o : s.Objects) {
      Json j = Json::object();
      j["name"] = o.Name;
      if (o.At) {
        j["at"] = PointJson(*o.At);
      } else if (o.Geo) {
        j["coordinates"] = CoordinatesJson(*o.Geo);
      } else {
        j["distance"] = NumberJson(o.Distance);
        j["azimuth"] = NumberJson(o.Azimuth);
      }
      objects.push_back(j);
    }
    root["objects"] = objects;
  }
  // A name that is not UTF-8 is written with its bad bytes replaced, never
  // refused half-way through a save.
  std::string text =
      root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  try {
    ReadSituation(text);
  } catch (const SituationError& e) {
    throw SituationError(std::string("Обстановка не записана: ") + e.what());
  }
  return text;
}

SituationInputs InputsOf(const ForecastHost& host) {
  SituationInputs in;
  for (std::size_t i = 0; i < kChoiceCount; ++i) {
    const auto choice = static_cast<Choice>(i);
    const int p = host.ChoicePosition(choice);
    if (p >= 0 &&
        static_cast<std::size_t>(p) < ChoiceEntries(choice).Entries.size()) {
      in.Choices[i] = p;
    }
  }
  in.Distance = host.NumberText(NumberField::Distance);
  in.Quantity = host.NumberText(NumberField::Quantity);
  return in;
}

void CheckSituationImage(const Situation& s, double width, double height) {
  if (!s.Map) {
    return;
  }
  if (!s.Map->Geo && s.Map->Metres > 0) {
    CheckInside(s.Map->Scale.From, "map.scale.from", width, height);
    CheckInside(s.Map->Scale.To, "map.scale.to", width, height);
  }
  if (!s.Map->Geo && s.Map->North) {
    CheckInside(s.Map->North->From, "map.north.from", width, height);
    CheckInside(s.Map->North->To, "map.north.to", width, height);
  }
  CheckInside(s.Source, "source", width, height);
  for (std::size_t i = 0; i < s.Objects.size(); ++i) {
    if (s.Objects[i].At) {
      CheckInside(*s.Objects[i].At, Indexed("objects", i) + ".at", width,
                  height);
    }
  }
}

void CheckSituationCoordinates(const Situation& s) {
  if (s.SourceGeo || (s.Map && s.Map->Geo)) {
    return;
  }
  for (std::size_t i = 0; i < s.Objects.size(); ++i) {
    if (s.Objects[i].Geo) {
      Refuse(Indexed("objects", i) + ".coordinates",
             "объект задан координатами, а координат источника нет (ни "
             "«source_coordinates», ни карты с привязкой)");
    }
  }
}

std::string MissingImageMessage(std::string_view image,
                                std::string_view problem) {
  const std::string shown = image.starts_with("data:")
                                ? std::string("data: URL")
                                : QuotedValue(image);
  return "Файл обстановки: «map.image»: карта «" + shown +
         "» не открывается: " + std::string(problem);
}

}  // namespace sdyav
