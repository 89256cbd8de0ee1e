#include "sdyav/map_source.h"

#include <array>
#include <optional>
#include <vector>

#include "sdyav/message_text.h"

namespace sdyav {
namespace {

constexpr std::string_view kOnlyBelow =
    ": карта берётся только из папки файла обстановки и вложенных в неё";

char Upper(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

bool Separator(char c) { return c == '/' || c == '\\'; }

MapPathCheck Refused(std::string problem) { return {{}, std::move(problem)}; }

struct Raster {
  std::string_view Mime;
  bool (*Is)(std::string_view bytes);
};

bool IsPng(std::string_view b) { return b.starts_with("\x89PNG\r\n\x1A\n"); }
bool IsJpeg(std::string_view b) { return b.starts_with("\xFF\xD8\xFF"); }
bool IsBmp(std::string_view b) { return b.starts_with("BM"); }
bool IsWebp(std::string_view b) {
  return b.size() >= 12 && b.starts_with("RIFF") && b.substr(8, 4) == "WEBP";
}

constexpr std::array<Raster, 4> kRasters{{{"image/png", IsPng},
                                          {"image/jpeg", IsJpeg},
                                          {"image/bmp", IsBmp},
                                          {"image/webp", IsWebp}}};

int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') {
    return c - 'A';
  }
  if (c >= 'a' && c <= 'z') {
    return c - 'a' + 26;
  }
  if (c >= '0' && c <= '9') {
    return c - '0' + 52;
  }
  if (c == '+') {
    return 62;
  }
  return c == '/' ? 63 : -1;
}

// Base64 as a browser reads a data: URL: ASCII blanks skipped, the padding
// optional but only at the end.
std::optional<std::string> Base64(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\f' && c != '\r') {
      clean += c;
    }
  }
  if (clean.size() % 4 == 0 && clean.ends_with('=')) {
    clean.pop_back();
    if (clean.ends_with('=')) {
      clean.pop_back();
    }
  }
  if (clean.size() % 4 == 1) {
    return std::nullopt;
  }
  std::string out;
  out.reserve(clean.size() / 4 * 3 + 2);
  unsigned bits = 0;
  int count = 0;
  for (const char c : clean) {
    const int v = Sextet(c);
    if (v < 0) {
      return std::nullopt;
    }
    bits = (bits << 6U) | static_cast<unsigned>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> static_cast<unsigned>(count)) & 0xFFU);
    }
  }
  return out;
}

}  // namespace

bool IsWindowsDeviceName(std::string_view name) {
  // The device is the name before any extension, blanks and dots at its
  // end not counted.
  name = name.substr(0, name.find('.'));
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) {
    name.remove_suffix(1);
  }
  std::string upper;
  for (const char c : name) {
    upper += Upper(c);
  }
  for (const std::string_view device :
       {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"}) {
    if (upper == device) {
      return true;
    }
  }
  // COM1 to COM9 and LPT1 to LPT9, and those with a superscript digit.
  if (upper.size() < 4 ||
      (!upper.starts_with("COM") && !upper.starts_with("LPT"))) {
    return false;
  }
  const std::string_view digit = std::string_view(upper).substr(3);
  return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') ||
         digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

MapPathCheck CheckMapPath(std::string_view image) {
  const std::string shown = "«" + QuotedValue(image) + "»";
  if (image.empty()) {
    return Refused("пустой путь к карте");
  }
  if (image.size() >= 2 && Separator(image[0]) && Separator(image[1])) {
    return Refused("сетевой путь " + shown + std::string(kOnlyBelow));
  }
  if (Separator(image[0])) {
    return Refused("путь " + shown + " от корня диска" +
                   std::string(kOnlyBelow));
  }
  if (image.size() >= 2 && image[1] == ':' &&
      ((image[0] >= 'A' && image[0] <= 'Z') ||
       (image[0] >= 'a' && image[0] <= 'z'))) {
    return Refused("путь " + shown + " с буквой диска" +
                   std::string(kOnlyBelow));
  }
  if (image.find(':') != std::string_view::npos) {
    // A URL's scheme, or a stream of a Windows file.
    return Refused("двоеточие в пути " + shown + std::string(kOnlyBelow));
  }
  if (image.find('\0') != std::string_view::npos) {
    return Refused("нулевой байт в пути " + shown);
  }
  std::string relative;
  std::size_t start = 0;
  while (start <= image.size()) {
    std::size_t end = start;
    while (end < image.size() && !Separator(image[end])) {
      ++end;
    }
    const std::string_view part = image.substr(start, end - start);
    if (part == "..") {
      return Refused("путь " + shown + " выходит из папки («..»)" +
                     std::string(kOnlyBelow));
    }
    if (IsWindowsDeviceName(part) && !part.empty()) {
      return Refused("«" + QuotedValue(part) + "» в пути " + shown +
                     " — имя устройства, а не файла");
    }
    if (!part.empty() && part != ".") {
      if (!relative.empty()) {
        relative += '/';
      }
      relative += part;
    }
    start = end + 1;
  }
  if (relative.empty() || Separator(image.back())) {
    return Refused("путь " + shown + " не называет файла");
  }
  return {relative, {}};
}

std::string_view MapImageMime(std::string_view bytes) {
  for (const Raster& r : kRasters) {
    if (r.Is(bytes)) {
      return r.Mime;
    }
  }
  return {};
}

MapDataUrl DecodeMapDataUrl(std::string_view url) {
  const std::size_t comma = url.find(',');
  std::string_view head = url.substr(0, comma);
  if (!head.starts_with("data:") || comma == std::string_view::npos ||
      !head.ends_with(";base64")) {
    return {{}, "нужен data: URL в base64"};
  }
  head.remove_prefix(5);
  head.remove_suffix(7);
  std::string mime(head.substr(0, head.find(';')));
  for (char& c : mime) {
    c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  std::optional<std::string> bytes = Base64(url.substr(comma + 1));
  if (!bytes) {
    return {{}, "data: URL не в base64"};
  }
  if (std::string problem = MapImageProblem(*bytes); !problem.empty()) {
    return {{}, "в data: URL " + problem};
  }
  if (const std::string_view kind = MapImageMime(*bytes); mime != kind) {
    return {{},
            "в data: URL изображение " + std::string(kind) +
                ", а назван тип «" + QuotedValue(mime) + "»"};
  }
  return {std::move(*bytes), {}};
}

bool MapImageLooksCut(std::string_view head, std::string_view tail) {
  if (IsPng(head)) {
    // The IEND chunk, its length and CRC, closes every PNG.
    return !tail.ends_with(std::string_view("IEND\xAE\x42\x60\x82", 8));
  }
  if (IsJpeg(head)) {
    // The end-of-image marker, though some writers pad after it.
    while (!tail.empty() && tail.back() == '\0') {
      tail.remove_suffix(1);
    }
    return !tail.ends_with("\xFF\xD9");
  }
  return false;
}

std::string MapImageProblem(std::string_view bytes) {
  if (!MapImageMime(bytes).empty()) {
    return {};
  }
  std::string known;
  for (const Raster& r : kRasters) {
    known += known.empty() ? "" : ", ";
    known += r.Mime;
  }
  return "не изображение из тех, что открываются (" + known + ")";
}

}  // namespace sdyav
