// sdyav-batch's standard input and output as the program uses them: large
// blocks read straight to where they are used and written whole, the
// failures told with the messages of Linux on every platform, and the
// signals that ask the run to stop taken only between reads of input.
// Private to sdyav-batch.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace sdyav::batch {

// Writes every byte to the descriptor (1 or 2); false with errno set when
// that failed.
bool WriteAll(int fd, std::string_view data);

// Writes text in UTF-8 (the help, messages) as WriteAll does, except to a
// Windows console: that shows bytes in its own code page, so there the text
// goes as UTF-16. A file or a pipe gets the bytes as they are.
bool WriteText(int fd, std::string_view utf8);

#if defined(_WIN32)
// The text as the console is given it; invalid bytes become U+FFFD.
std::wstring Utf16Of(std::string_view utf8);
#endif

// Reads what is there, up to space.size() bytes: the count, 0 at the end of
// the input, -1 with errno set when the read failed.
std::ptrdiff_t ReadSome(int fd, std::span<char> space);

// Makes the process's standard streams carry the bytes as they are (on
// Windows, binary mode instead of text mode).
void UseBinaryStreams();

// Where the descriptor is a pipe (Linux), asks for a buffer of 1 MiB: with
// the usual 64 KiB the writer and this reader wake each other for every
// block, which made reading from a pipe half again slower than from a file.
// A refusal (a limit, an older kernel) changes nothing.
void EnlargeInputPipe(int fd);

// SIGINT, SIGTERM and SIGHUP (where the system has them), unless the
// process was started with them ignored: from construction on they are
// held back on this thread and on every thread it starts, and taken only
// by WaitForInput, before each read: one that came while the run was busy,
// or one that comes while it waits. A run stopped by one can then write
// out whole what it has answered. Once Release is called after a signal
// was taken, another such signal ends the process at once, as it would
// have without this.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Waits until the descriptor can be read (or its read would fail); false
  // when one of the signals came first, even where the descriptor is ready.
  bool WaitForInput(int fd);
  // The signal that came, 0 while none has.
  int Caught() const;
  void Release();

 private:
  [[maybe_unused]] bool held_ = false;  // the signals are held back
};

}  // namespace sdyav::batch
