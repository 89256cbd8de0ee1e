#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "batch.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// Writes everything or leaves errno set for the message.
bool WriteAll(std::FILE* stream, std::string_view data) {
  errno = 0;
  return std::fwrite(data.data(), 1, data.size(), stream) == data.size();
}

int CannotWrite(int error) {
  std::fprintf(stderr, "sdyav-batch: cannot write standard output: %s\n",
               std::strerror(error));
  return sdyav::batch::kExitBadHeader;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The bytes as they are: line ends come from the CSV, never from the C
  // runtime's text mode turning "\n" into "\r\n".
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 ||
        std::strcmp(argv[i], "-h") == 0) {
      if (!WriteAll(stdout, sdyav::batch::Usage()) ||
          std::fflush(stdout) != 0) {
        return CannotWrite(errno);
      }
      return 0;
    }
    std::fprintf(stderr, "sdyav-batch: unknown argument \"%s\"; see --help\n",
                 argv[i]);
    return sdyav::batch::kExitBadHeader;
  }
  try {
    // The first failed write ends the run: nobody reads what would follow.
    int writeError = 0;
    sdyav::batch::BatchRun run(
        [&](std::string_view data) {
          if (writeError == 0 && !WriteAll(stdout, data)) {
            writeError = errno != 0 ? errno : EIO;
          }
        },
        [](std::string_view line) { WriteAll(stderr, line); });
    static char chunk[1U << 16U];
    std::size_t got = 0;
    while (!run.Done() &&
           (got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) {
      run.Feed(std::string_view(chunk, got));
      if (writeError != 0) {
        return CannotWrite(writeError);
      }
    }
    if (std::ferror(stdin) != 0) {
      std::fprintf(stderr, "sdyav-batch: cannot read standard input\n");
      return sdyav::batch::kExitBadHeader;
    }
    const int status = run.Finish();
    if (writeError == 0 && std::fflush(stdout) != 0) {
      writeError = errno;
    }
    if (writeError != 0) {
      return CannotWrite(writeError);
    }
    return status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sdyav-batch: %s\n", e.what());
    return sdyav::batch::kExitBadHeader;
  }
}
