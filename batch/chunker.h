// Where the input may be cut into pieces that readers started afresh read
// as one reader would read the whole: only where that reader is between
// records. Private to sdyav-batch.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "csv_reader.h"

namespace sdyav::batch {

class Chunker {
 public:
  // A line is cut to this many bytes when it does not fit in a piece:
  // further in, the reader is past its record's bound and drops every
  // byte up to the line end, wherever the record began and whatever
  // quotes came before (the bound plus a CR that waits, with room).
  static constexpr std::size_t kLineKeep = 2 * CsvReader::kMaxRecordBytes + 2;

  struct Cut {
    std::size_t bytes = 0;  // the piece is buffer[0, bytes)
    std::size_t lines = 0;  // line ends in it
  };

  // separator as the reader of the pieces has it; a piece is cut, where it
  // can be, at most maxBytes long and with at most maxLines line ends.
  Chunker(char separator, std::size_t maxBytes, std::size_t maxLines);

  // Adds input to buffer, which holds the input from a point between
  // records. Gives the bytes of data taken; all of it unless buffer reached
  // the size where it is to be cut (Ready).
  std::size_t Append(std::string& buffer, std::string_view data);

  bool Ready(const std::string& buffer) const {
    return buffer.size() >= capacity_;
  }

  // The longest piece at the front of buffer within the limits, or the
  // shortest one past them when none is within; nullopt when buffer ends
  // before a record does. A line at its end too long for a piece is cut
  // short there (see kLineKeep), so the buffer can be filled on.
  std::optional<Cut> FindCut(std::string& buffer);

 private:
  // After a cut or a long line's end: back to the usual size.
  void Settle() { capacity_ = maxBytes_; }

  char separator_;
  std::size_t maxBytes_;
  std::size_t maxLines_;
  std::size_t capacity_;
  bool dropping_ = false;  // the rest of a long line, up to its end
};

}  // namespace sdyav::batch
