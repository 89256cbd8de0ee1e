// Any bytes, cut into chunks at any places, must give the same records and
// the same answer as the whole input at once, within the record size bound,
// each record starting on a later line than the one before; the run on
// four threads, with the input cut into pieces as small as the chunks, the
// same answer as the run on one; and the piece cutter, which cuts pieces of
// 32 KiB at least in a run, cuts a few lines at a time only where a reader
// is between records. The first byte
// picks the chunk size (low four bits), an encoding option (the next two:
// none, UTF-8, Windows-1251) and a separator option (the top two: none, ",",
// ";"); its lowest bit also asks for --details and the next one for the
// messages in Russian.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "batch.h"
#include "chunker.h"
#include "csv_reader.h"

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

// Each cut the piece cutter makes, from the input's start on, is where a
// reader of the whole input is between records, after as many line ends as
// the cut counts.
void CheckCuts(std::string_view input, char separator, std::size_t maxLines) {
  sdyav::batch::Chunker chunker(separator, 1, maxLines);
  sdyav::batch::CsvReader reader([](const sdyav::batch::CsvRecord&) {},
                                 separator);
  std::size_t lines = 1;
  while (!input.empty()) {
    std::size_t size = input.size();
    const std::optional<sdyav::batch::Chunker::Cut> cut =
        chunker.FindCut(input.data(), size);
    if (!cut || size != input.size()) {
      return;  // no record ends here, or a long line was cut short
    }
    reader.Feed(input.substr(0, cut->bytes));
    lines += cut->lines;
    if (cut->bytes == 0 || !reader.AtRecordStart() || reader.Line() != lines) {
      std::abort();
    }
    input.remove_prefix(cut->bytes);
  }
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
  CheckCuts(input, options.separator != 0 ? options.separator : ',',
            1 + chunk % 3U);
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
