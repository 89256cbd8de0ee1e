// Any bytes given to the situation reader are either refused with its own
// error or read into a situation that writes out and reads back the same,
// and that the image check takes or refuses, never more. The same bytes as
// a map's world file: taken or refused, what the editor then holds is
// written as a file that reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sdyav/situation.h"
#include "sdyav/situation_edit.h"

namespace {

// Whatever the editor holds must make a file its reader takes.
void MustWriteAFileThatReads(const sdyav::SituationEditor& editor) {
  // With the inputs and details it holds, as a front end hands its own.
  sdyav::Situation expected = editor.Data();
  expected.Details = expected.Details.value_or(sdyav::ReportDetails{});
  try {
    if (!(sdyav::ReadSituation(editor.FileText(
              expected.Inputs, *expected.Details)) == expected)) {
      std::abort();
    }
  } catch (const sdyav::SituationError&) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& [width, height] : {std::pair{1.0, 1.0}, {640.0, 480.0}}) {
    sdyav::SituationEditor editor;
    editor.SetMap("plan.png", width, height);
    editor.ApplyWorldFile(text, "plan.pgw");
    MustWriteAFileThatReads(editor);
  }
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
  sdyav::SituationEditor editor;
  if (editor.Read(text).empty() && editor.Accept(1e9, 1e9).empty()) {
    MustWriteAFileThatReads(editor);
    editor.ApplyWorldFile("1e300 0 0 -1e300 0 0", "plan.pgw");
    MustWriteAFileThatReads(editor);
  }
  return 0;
}
