#include "chunker.h"

#include <algorithm>
#include <cstring>

namespace sdyav::batch {
namespace {

const char* Find(std::string_view s, std::size_t from, std::size_t to, char c) {
  return static_cast<const char*>(std::memchr(s.data() + from, c, to - from));
}

}  // namespace

Chunker::Chunker(char separator, std::size_t maxBytes, std::size_t maxLines)
    : separator_(separator),
      maxBytes_(std::max(maxBytes, 4 * kLineKeep)),
      maxLines_(std::max<std::size_t>(maxLines, 1)),
      capacity_(maxBytes_) {}

std::size_t Chunker::Taken(char* read, std::size_t n) {
  if (!dropping_) {
    return n;
  }
  const void* lf = std::memchr(read, '\n', n);
  if (lf == nullptr) {
    return 0;
  }
  const auto from =
      static_cast<std::size_t>(static_cast<const char*>(lf) - read);
  dropping_ = false;
  std::memmove(read, read + from, n - from);
  return n - from;
}

std::optional<Chunker::Cut> Chunker::FindCut(const char* data,
                                             std::size_t& size) {
  const std::string_view buffer(data, size);
  std::optional<Cut> best;
  std::size_t lines = 0;
  // Offers the cut after a line end; true when the search is over.
  const auto offer = [&](std::size_t end) {
    if (end <= maxBytes_ && lines <= maxLines_) {
      best = Cut{end, lines};
      return false;
    }
    if (!best) {
      best = Cut{end, lines};
    }
    return true;
  };
  const auto done = [&] {
    Settle();
    return best;
  };
  std::size_t pos = 0;       // a point between records
  std::size_t lastLine = 0;  // where the line at the end begins
  for (;;) {
    // Up to the next quote, every line end is between records.
    const char* quote = Find(buffer, pos, buffer.size(), '"');
    const std::size_t plainEnd =
        quote == nullptr ? buffer.size()
                         : static_cast<std::size_t>(quote - buffer.data());
    std::size_t lineStart = pos;
    while (const char* lf = Find(buffer, lineStart, plainEnd, '\n')) {
      ++lines;
      lineStart = static_cast<std::size_t>(lf - buffer.data()) + 1;
      if (offer(lineStart)) {
        return done();
      }
    }
    lastLine = lineStart;
    if (quote == nullptr) {
      break;
    }
    // From the quote's line on, a reader tells where records end; it
    // starts between records, as lineStart is.
    CsvReader reader([](const CsvRecord&) {}, separator_);
    bool between = false;
    while (const char* lf = Find(buffer, lastLine, buffer.size(), '\n')) {
      const std::size_t end = static_cast<std::size_t>(lf - buffer.data()) + 1;
      reader.Feed(buffer.substr(lastLine, end - lastLine));
      ++lines;
      lastLine = end;
      if (reader.AtRecordStart()) {
        between = true;
        if (offer(end)) {
          return done();
        }
        break;
      }
      if (best && (end > maxBytes_ || lines > maxLines_)) {
        return done();
      }
    }
    if (!between) {
      break;
    }
    pos = lastLine;
  }
  if (best) {
    return done();
  }
  if (buffer.size() - lastLine > kLineKeep) {
    size = lastLine + kLineKeep;
    dropping_ = true;
  } else {
    // One record longer than a piece: a rare shape of quotes and long
    // lines, and still bounded by the lines' cut.
    capacity_ += maxBytes_;
  }
  return std::nullopt;
}

}  // namespace sdyav::batch
