// Any bytes, cut into chunks at any places, must give the same records and
// the same answer as the whole input at once, within the record size bound,
// each record starting on a later line than the one before; and the run on
// four threads, with the input cut into pieces as small as the chunks, the
// same answer as the run on one. The first byte
// picks the chunk size (low four bits), an encoding option (the next two:
// none, UTF-8, Windows-1251) and a separator option (the top two: none, ",",
// ";"); its lowest bit also asks for --details and the next one for the
// messages in Russian.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "batch.h"

namespace {

struct Outcome {
  std::string records;
  std::string out;
  std::string err;
  int status = 0;
};

Outcome Run(std::string_view input, std::size_t chunk,
            const sdyav::batch::BatchOptions& options) {
  Outcome o;
  std::size_t lastLine = 0;
  sdyav::batch::CsvReader reader(
      [&](const sdyav::batch::CsvRecord& r) {
        if (r.line <= lastLine) {
          std::abort();
        }
        lastLine = r.line;
        std::size_t bytes = 0;
        for (const auto field : r.fields) {
          bytes += field.size();
          o.records.append(field).push_back('\x1f');
        }
        if (bytes > sdyav::batch::CsvReader::kMaxRecordBytes) {
          std::abort();
        }
        o.records += std::to_string(r.line) + ":" +
                     std::to_string(static_cast<int>(r.problem)) +
                     (r.crlf ? ":crlf\n" : "\n");
      },
      options.separator);
  sdyav::batch::BatchRun run([&](std::string_view d) { o.out.append(d); },
                             [&](std::string_view d) { o.err.append(d); },
                             options);
  for (std::size_t i = 0; i < input.size(); i += chunk) {
    const std::string_view piece = input.substr(i, chunk);
    reader.Feed(piece);
    run.Feed(piece);
  }
  reader.Finish();
  o.status = run.Finish();
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::size_t chunk = 1 + data[0] % 16U;
  sdyav::batch::BatchOptions options;
  switch ((data[0] >> 4U) & 3U) {
    case 1:
      options.encoding = sdyav::batch::Encoding::Utf8;
      break;
    case 2:
      options.encoding = sdyav::batch::Encoding::Cp1251;
      break;
    default:
      break;
  }
  options.details = (data[0] & 1U) != 0;
  if ((data[0] & 2U) != 0) {
    options.language = sdyav::batch::Language::Russian;
  }
  constexpr char kSeparators[] = {0, ',', ';', 0};
  options.separator = kSeparators[data[0] >> 6U];
  const std::string_view input(reinterpret_cast<const char*>(data) + 1,
                               size - 1);
  const Outcome whole = Run(input, input.size() + 1, options);
  const Outcome pieces = Run(input, chunk, options);
  if (whole.records != pieces.records || whole.out != pieces.out ||
      whole.err != pieces.err || whole.status != pieces.status) {
    std::abort();
  }
  sdyav::batch::BatchOptions threads = options;
  threads.jobs = 4;
  threads.pieceBytes = chunk;
  threads.pieceLines = 1 + chunk % 3U;
  const Outcome threaded = Run(input, chunk, threads);
  if (whole.out != threaded.out || whole.err != threaded.err ||
      whole.status != threaded.status) {
    std::abort();
  }
  return 0;
}
