// How an input is written: separator, encoding, line ends. The output is
// written the same way, so the spreadsheet that wrote the input reads it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace sdyav::batch {

enum class Encoding { Utf8, Cp1251 };
enum class Language { English, Russian };

// Where the seven columns a scenario needs are among a record's fields, in
// the order substance, stability, wind, storage, terrain, quantity,
// distance; the other fields are the user's own.
struct Columns {
  static constexpr std::size_t kNeeded = 7;
  std::array<std::size_t, kNeeded> at{0, 1, 2, 3, 4, 5, 6};
  std::size_t fields = kNeeded;
  Language language = Language::English;  // of the header's names

  // The seven alone, in that order: nothing to place.
  bool Plain() const {
    for (std::size_t i = 0; i < kNeeded; ++i) {
      if (at[i] != i) {
        return false;
      }
    }
    return fields == kNeeded;
  }
};

struct Dialect {
  char separator = ',';  // ',' or ';'
  Encoding encoding = Encoding::Utf8;
  bool crlf = false;  // CR LF line ends
  bool bom = false;   // UTF-8 led by a byte-order mark
  // What the header says and the command line asks, which the answers of
  // every record follow.
  Columns columns;
  bool details = false;  // --details
  // Every row ends with a column of its reason, empty where it is good, and
  // a bad row comes back in its place; false: a bad row is left out
  // (--skip-bad-rows).
  bool reasons = true;
  Language messages = Language::English;  // of the messages

  // Where ';' separates fields, the figures carry a decimal comma, as the
  // spreadsheets that write ';' read numbers.
  char DecimalSeparator() const { return separator == ';' ? ',' : '.'; }
  std::string_view LineEnd() const { return crlf ? "\r\n" : "\n"; }
};

// The input's encoding: given, or decided by the text outside ASCII, first
// in the input's first block (see BatchRun), then, where that held none, on
// the first record that has some: UTF-8 when more of its characters are
// well-formed UTF-8 sequences than its bytes are not, else Windows-1251.
// One line of stray bytes in a UTF-8 file so decides nothing. The state is
// this one value, so a reader ahead of several workers can decide it alone.
class EncodingDecision {
 public:
  struct Evidence {
    std::size_t utf8Chars = 0;   // well-formed sequences of 2 to 4 bytes
    std::size_t otherBytes = 0;  // bytes outside ASCII in none
    bool Mixed() const { return utf8Chars != 0 && otherBytes != 0; }
  };

  explicit EncodingDecision(std::optional<Encoding> given = std::nullopt)
      : decided_(given) {}

  // textEnds false: text may stop inside a character, which then counts
  // for neither.
  static Evidence Weigh(std::string_view text, bool textEnds = true);
  // Decides by the evidence, unless it holds nothing outside ASCII; true
  // when it decided.
  bool DecideBy(const Evidence& evidence);
  void Decide(Encoding encoding) { decided_ = encoding; }
  std::optional<Encoding> Decided() const { return decided_; }

 private:
  std::optional<Encoding> decided_;
};

}  // namespace sdyav::batch
