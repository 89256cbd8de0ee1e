#include "chunker.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sdyav::batch {
namespace {

const char* Find(std::string_view s, std::size_t from, std::size_t to, char c) {
  return static_cast<const char*>(std::memchr(s.data() + from, c, to - from));
}

// Where a line that starts between records ends, when it is one record
// whose quotes are all well formed (each opening a field, doubled inside
// it, or closing it before a separator or the line end) and hold no line
// end: the offset after its LF, as a reader would find it. 0 when the line
// is not that simple or not whole in the buffer: a reader must tell.
std::size_t WholeQuotedLine(std::string_view b, std::size_t from,
                            char separator) {
  if (separator == 0) {
    return 0;
  }
  // The line's end first: then each field is a search within the line.
  const char* const lfAt = Find(
      b, from, std::min(b.size(), from + CsvReader::kMaxRecordBytes), '\n');
  if (lfAt == nullptr) {
    return 0;
  }
  const auto lf = static_cast<std::size_t>(lfAt - b.data());
  std::size_t i = from;
  for (;;) {  // at a field's start
    if (i < lf && b[i] == '"') {
      ++i;
      for (;;) {
        const char* quote = Find(b, i, lf, '"');
        if (quote == nullptr) {
          return 0;
        }
        i = static_cast<std::size_t>(quote - b.data()) + 1;
        if (i < lf && b[i] == '"') {
          ++i;  // a doubled quote
          continue;
        }
        break;
      }
      if (i == lf || (i + 1 == lf && b[i] == '\r')) {
        return lf + 1;
      }
      if (b[i] != separator) {
        return 0;
      }
      ++i;
      continue;
    }
    const char* const next = Find(b, i, lf, separator);
    const std::size_t end =
        next == nullptr ? lf : static_cast<std::size_t>(next - b.data());
    if (Find(b, i, end, '"') != nullptr) {
      return 0;
    }
    if (next == nullptr) {
      return lf + 1;
    }
    i = end + 1;
  }
}

// WholeQuotedLine, 16-byte compares at a time where SSE2 is (every x86-64),
// for lines without a doubled quote: each quote in turn opens a field, at
// the line's start or after a separator, or closes it before a separator
// or the line's end. Where this cannot tell (a doubled quote, the buffer's
// end near) WholeQuotedLine does.
std::size_t QuotedLineEnd(std::string_view b, std::size_t from,
                          char separator) {
#if defined(__SSE2__)
  if (separator == 0) {
    return 0;
  }
  const std::size_t limit =
      std::min(b.size(), from + CsvReader::kMaxRecordBytes);
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i lineEnd = _mm_set1_epi8('\n');
  bool open = false;
  // Each block and the two bytes after a quote in it are in the buffer.
  // Blocks of 64 bytes, so that a line takes few turns of the loop.
  constexpr std::size_t kBlock = 64;
  for (std::size_t block = from; block + kBlock + 2 <= b.size();
       block += kBlock) {
    if (block >= limit) {
      return 0;
    }
    std::uint64_t quotes = 0;
    std::uint64_t lfs = 0;
    for (std::size_t k = 0; k < kBlock; k += 16) {
      const __m128i bytes = _mm_loadu_si128(
          reinterpret_cast<const __m128i*>(b.data() + block + k));
      quotes |= static_cast<std::uint64_t>(static_cast<unsigned>(
                    _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quote))))
                << k;
      lfs |= static_cast<std::uint64_t>(static_cast<unsigned>(
                 _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineEnd))))
             << k;
    }
    if (lfs != 0) {
      quotes &= (lfs & (0 - lfs)) - 1;  // those before the first LF
    }
    for (; quotes != 0; quotes &= quotes - 1) {
      const std::size_t at =
          block + static_cast<std::size_t>(std::countr_zero(quotes));
      if (!open) {
        if (at != from && b[at - 1] != separator) {
          return 0;
        }
        open = true;
        continue;
      }
      const char next = b[at + 1];
      if (next == '"') {
        return WholeQuotedLine(b, from, separator);
      }
      if (next != separator && next != '\n' &&
          !(next == '\r' && b[at + 2] == '\n')) {
        return 0;
      }
      open = false;
    }
    if (lfs != 0) {
      const std::size_t lf =
          block + static_cast<std::size_t>(std::countr_zero(lfs));
      return open || lf >= limit ? 0 : lf + 1;
    }
  }
#endif
  return WholeQuotedLine(b, from, separator);
}

}  // namespace

Chunker::Chunker(char separator, std::size_t maxBytes, std::size_t maxLines)
    : separator_(separator),
      reader_([](const CsvRecord&) {}, separator),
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
  // Lines that may be answered: a blank line gives neither an answer nor a
  // message, so it counts against the bytes only.
  std::size_t filled = 0;
  // Offers the cut after a line end; true when the search is over.
  const auto offer = [&](std::size_t end) {
    if (end <= maxBytes_ && filled <= maxLines_) {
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
      const auto at = static_cast<std::size_t>(lf - buffer.data());
      ++lines;
      if (at != lineStart &&
          !(at == lineStart + 1 && buffer[lineStart] == '\r')) {
        ++filled;
      }
      lineStart = at + 1;
      if (offer(lineStart)) {
        return done();
      }
    }
    lastLine = lineStart;
    if (quote == nullptr) {
      break;
    }
    // Most quoted lines are whole records: no reader needed.
    if (const std::size_t end = QuotedLineEnd(buffer, lastLine, separator_);
        end != 0) {
      ++lines;
      ++filled;
      lastLine = end;
      if (offer(end)) {
        return done();
      }
      pos = end;
      continue;
    }
    // From the quote's line on, a reader tells where records end; it
    // starts between records, as lineStart is.
    reader_.Reset(separator_, 1);
    bool between = false;
    while (const char* lf = Find(buffer, lastLine, buffer.size(), '\n')) {
      const std::size_t end = static_cast<std::size_t>(lf - buffer.data()) + 1;
      reader_.Feed(buffer.substr(lastLine, end - lastLine));
      ++lines;
      ++filled;
      lastLine = end;
      if (reader_.AtRecordStart()) {
        between = true;
        if (offer(end)) {
          return done();
        }
        break;
      }
      if (best && (end > maxBytes_ || filled > maxLines_)) {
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
