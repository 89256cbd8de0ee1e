// How an input is written: separator, encoding, line ends. The output is
// written the same way, so the spreadsheet that wrote the input reads it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace sdyav::batch {

enum class Encoding { Utf8, Cp1251 };

struct Dialect {
  char separator = ',';  // ',' or ';'
  Encoding encoding = Encoding::Utf8;
  bool crlf = false;  // CR LF line ends
  bool bom = false;   // UTF-8 led by a byte-order mark

  // Where ';' separates fields, the figures carry a decimal comma, as the
  // spreadsheets that write ';' read numbers.
  char DecimalSeparator() const { return separator == ';' ? ',' : '.'; }
  std::string_view LineEnd() const { return crlf ? "\r\n" : "\n"; }
};

// The input's encoding: given, or decided by the first run of bytes outside
// ASCII. The header's names are ASCII, so it is the data that tells: a run
// that is valid UTF-8 means UTF-8, anything else Windows-1251. The state is
// this one value, so a reader ahead of several workers can decide it alone.
class EncodingDecision {
 public:
  explicit EncodingDecision(std::optional<Encoding> given = std::nullopt)
      : decided_(given) {}

  // text must hold whole runs: a field or a whole record.
  void See(std::string_view text);
  void Decide(Encoding encoding) { decided_ = encoding; }
  std::optional<Encoding> Decided() const { return decided_; }

 private:
  std::optional<Encoding> decided_;
};

}  // namespace sdyav::batch
