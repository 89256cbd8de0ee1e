// Where the input may be cut into pieces that readers started afresh read
// as one reader would read the whole: only where that reader is between
// records. Private to sdyav-batch.
#pragma once

#include <cstddef>
#include <optional>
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
  // can be, at most maxBytes long and with at most maxLines line ends that
  // do not end a blank line (one that holds nothing, or only a CR).
  Chunker(char separator, std::size_t maxBytes, std::size_t maxLines);

  // A buffer holds the input from a point between records, its first size
  // bytes in use; input is read into it up to Capacity, then Taken.
  std::size_t Capacity() const { return capacity_; }

  // n bytes were read at the end of a buffer's bytes in use: gives how many
  // of them to keep, moved to the front of them (the rest of a line cut
  // short is dropped).
  std::size_t Taken(char* read, std::size_t n);

  bool Ready(std::size_t size) const { return size >= capacity_; }

  // The longest piece at the front of the buffer within the limits, or the
  // shortest one past them when none is within; nullopt when the buffer
  // ends before a record does. A line at its end too long for a piece is
  // cut short there, size made smaller (see kLineKeep), so the buffer can
  // be filled on.
  std::optional<Cut> FindCut(const char* buffer, std::size_t& size);

 private:
  // After a cut or a long line's end: back to the usual size.
  void Settle() { capacity_ = maxBytes_; }

  char separator_;
  CsvReader reader_;  // made once: a quoted line is common in some inputs
  std::size_t maxBytes_;
  std::size_t maxLines_;
  std::size_t capacity_;
  bool dropping_ = false;  // the rest of a long line, up to its end
};

}  // namespace sdyav::batch
