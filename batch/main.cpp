#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "batch.h"
#include "cores.h"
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

using sdyav::batch::Say;

// Of the messages; set once, before anything is said.
sdyav::batch::Language language = sdyav::batch::Language::English;

std::string Text(Say what, std::initializer_list<std::string_view> args = {}) {
  return sdyav::batch::Text(language, what, args);
}

int CannotWrite(int error) {
  WriteAll(stderr, sdyav::batch::Message(
                       Text(Say::CannotWrite, {std::strerror(error)})));
  return sdyav::batch::kExitFailure;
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
  return sdyav::batch::kExitFailure;
}

constexpr unsigned kMostJobs = 1024;

bool ParseJobs(std::string_view text, unsigned& jobs) {
  unsigned n = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size() || n < 1 ||
      n > kMostJobs) {
    return false;
  }
  jobs = n;
  return true;
}

int BadJobs(std::string_view text) {
  if (text.empty()) {
    return Fail(Text(Say::JobsMissing, {std::to_string(kMostJobs)}));
  }
  return Fail(Text(Say::JobsBad,
                   {sdyav::batch::Shown(text), std::to_string(kMostJobs)}));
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
  // Input is read in large blocks straight to where it is used: a stdio
  // buffer would add a copy and a system call to each.
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  language = sdyav::batch::LanguageFromEnvironment();
  sdyav::batch::BatchOptions options;
  options.language = language;
  options.jobs = sdyav::batch::UsableCores();
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--jobs") {
      arg = i + 1 < argc ? argv[++i] : "";
      if (!ParseJobs(arg, options.jobs)) {
        return BadJobs(arg);
      }
      continue;
    }
    const auto value = [&](std::string_view option) {
      return arg.substr(option.size());
    };
    if (arg == "--help" || arg == "-h") {
      return Print(sdyav::batch::Usage(language));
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
        return Fail(Text(Say::UnknownEncoding, {sdyav::batch::Shown(name)}));
      }
    } else if (arg.starts_with("--delimiter=")) {
      const std::string_view name = value("--delimiter=");
      if (name == "," || name == ";") {
        options.separator = name.front();
      } else {
        return Fail(Text(Say::UnknownDelimiter, {sdyav::batch::Shown(name)}));
      }
    } else if (arg.starts_with("--jobs=")) {
      if (!ParseJobs(value("--jobs="), options.jobs)) {
        return BadJobs(value("--jobs="));
      }
    } else if (arg == "--no-header") {
      options.header = false;
    } else if (arg == "--details") {
      options.details = true;
    } else {
      return Fail(Text(Say::UnknownArgument, {sdyav::batch::Shown(arg)}));
    }
  }
  try {
    // The first failed write ends the run: nobody reads what would follow.
    // Set on the thread that writes, read on this one.
    std::atomic<int> writeError{0};
    sdyav::batch::BatchRun run(
        [&](std::string_view data) {
          if (writeError.load() == 0 && !WriteAll(stdout, data)) {
            writeError.store(errno != 0 ? errno : EIO);
          }
        },
        [&](std::string_view lines) {
          if (writeError.load() == 0) {
            WriteAll(stderr, lines);
          }
        },
        options);
    int readError = 0;
    while (!run.Done()) {
      const std::span<char> space = run.ReadSpace();
      errno = 0;
      const std::size_t got =
          space.empty() ? 0 : std::fread(space.data(), 1, space.size(), stdin);
      if (got == 0) {
        readError = errno;
        break;
      }
      run.Read(got);
      if (writeError.load() != 0) {
        return CannotWrite(writeError.load());
      }
    }
    if (std::ferror(stdin) != 0) {
      // What was read whole is answered, as --jobs 1 has already said of
      // its bad lines; the line the failure cut is not.
      run.StopAtLastRecord();
      if (writeError.load() == 0) {
        std::fflush(stdout);
      }
      return Fail(Text(Say::CannotRead,
                       {std::strerror(readError != 0 ? readError : EIO)}));
    }
    const int status = run.Finish();
    if (writeError.load() == 0 && std::fflush(stdout) != 0) {
      writeError.store(errno);
    }
    if (writeError.load() != 0) {
      return CannotWrite(writeError.load());
    }
    return status;
  } catch (const std::bad_alloc&) {
    WriteAll(stderr, sdyav::batch::Message(Text(Say::OutOfMemory)));
    return sdyav::batch::kExitFailure;
  } catch (const std::exception& e) {
    WriteAll(stderr, sdyav::batch::Message(e.what()));
    return sdyav::batch::kExitFailure;
  }
}
