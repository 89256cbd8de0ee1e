// Just enough JSON writing for what the module hands the page.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace sdyav::web {

inline void AppendString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;  // UTF-8 passes as it is
    }
  }
  out += '"';
}

inline void AppendName(std::string& out, std::string_view name) {
  AppendString(out, name);
  out += ':';
}

inline void AppendMember(std::string& out, std::string_view name,
                         std::string_view text) {
  AppendName(out, name);
  AppendString(out, text);
  out += ',';
}

inline void AppendMember(std::string& out, std::string_view name, int value) {
  AppendName(out, name);
  out += std::to_string(value);
  out += ',';
}

inline void AppendMember(std::string& out, std::string_view name,
                         double value) {
  AppendName(out, name);
  // JSON has no NaN or infinity: an unknown figure is null, never a broken
  // document.
  if (!std::isfinite(value)) {
    out += "null,";
    return;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  out += text;
  out += ',';
}

// Drops the comma after an object's last member or an array's last element.
inline void Close(std::string& out, char bracket) {
  if (out.back() == ',') {
    out.back() = bracket;
  } else {
    out += bracket;
  }
}

}  // namespace sdyav::web
