#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "batch.h"
#include "messages.h"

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
  WriteAll(stderr,
           sdyav::batch::Message(std::string("cannot write standard output: ") +
                                 std::strerror(error)));
  return sdyav::batch::kExitBadHeader;
}

// --help and --version: the text, every byte of it, or the failure.
int Print(const std::string& text) {
  if (!WriteAll(stdout, text) || std::fflush(stdout) != 0) {
    return CannotWrite(errno);
  }
  return sdyav::batch::kExitOk;
}

int Fail(const std::string& text) {
  WriteAll(stderr, sdyav::batch::Message(text));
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
  sdyav::batch::BatchOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto value = [&](std::string_view option) {
      return arg.substr(option.size());
    };
    if (arg == "--help" || arg == "-h") {
      return Print(sdyav::batch::Usage());
    }
    if (arg == "--version") {
      return Print(sdyav::batch::Version());
    }
    if (arg.starts_with("--encoding=")) {
      const std::string_view name = value("--encoding=");
      if (name == "utf-8") {
        options.encoding = sdyav::batch::Encoding::Utf8;
      } else if (name == "cp1251") {
        options.encoding = sdyav::batch::Encoding::Cp1251;
      } else {
        return Fail("unknown encoding " + sdyav::batch::Shown(name) +
                    ": use --encoding=utf-8 or --encoding=cp1251");
      }
    } else if (arg.starts_with("--delimiter=")) {
      const std::string_view name = value("--delimiter=");
      if (name == "," || name == ";") {
        options.separator = name.front();
      } else {
        return Fail("unknown delimiter " + sdyav::batch::Shown(name) +
                    ": use --delimiter=, or --delimiter=;");
      }
    } else {
      return Fail("unknown argument " + sdyav::batch::Shown(arg) +
                  "; see --help");
    }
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
        [](std::string_view line) { WriteAll(stderr, line); }, options);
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
      return Fail("cannot read standard input");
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
    WriteAll(stderr, sdyav::batch::Message(e.what()));
    return sdyav::batch::kExitBadHeader;
  }
}
