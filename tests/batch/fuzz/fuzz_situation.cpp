// Any bytes given to the situation reader are either refused with its own
// error or read into a situation that writes out and reads back the same,
// and that the image check takes or refuses, never more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sdyav/situation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  sdyav::Situation s;
  try {
    s = sdyav::ReadSituation(text);
  } catch (const sdyav::SituationError&) {
    return 0;
  }
  const std::string written = sdyav::WriteSituation(s);
  if (!(sdyav::ReadSituation(written) == s)) {
    std::abort();
  }
  try {
    sdyav::CheckSituationImage(s, 100, 100);
  } catch (const sdyav::SituationError&) {
  }
  return 0;
}
