#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "batch.h"
#include "cores.h"
#include "messages.h"
#include "situation_run.h"
#include "standard_streams.h"
#include "usage.h"

namespace {

using sdyav::batch::WriteAll;
using sdyav::batch::WriteText;

constexpr int kIn = 0;
constexpr int kOut = 1;
constexpr int kErr = 2;

using sdyav::batch::Say;

// Of the messages; set once, before anything is said.
sdyav::batch::Language language = sdyav::batch::Language::English;

std::string Text(Say what, std::initializer_list<std::string_view> args = {}) {
  return sdyav::batch::Text(language, what, args);
}

int CannotWrite(int error) {
  WriteText(kErr, sdyav::batch::Message(
                      Text(Say::CannotWrite,
                           {sdyav::batch::SystemError(language, error)})));
  return sdyav::batch::kExitFailure;
}

// --help and --version: the text, every byte of it, or the failure.
int Print(const std::string& text) {
  if (!WriteText(kOut, text)) {
    return CannotWrite(errno);
  }
  return sdyav::batch::kExitOk;
}

int Fail(const std::string& text) {
  WriteText(kErr, sdyav::batch::Message(text));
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
  // The bytes as they are: line ends come from the CSV, never from the C
  // runtime's text mode turning "\n" into "\r\n". Input is read in large
  // blocks straight to where it is used and output written in large blocks:
  // no stdio buffer, which would add a copy and a system call to each.
  sdyav::batch::UseBinaryStreams();
  language = sdyav::batch::LanguageFromEnvironment();
  sdyav::batch::BatchOptions options;
  options.language = language;
  options.jobs = sdyav::batch::DefaultJobs();
  // --situation FILE answers that file instead of standard input.
  std::optional<std::string> situation;
  sdyav::batch::SituationOutput output = sdyav::batch::SituationOutput::Table;
  std::string_view outputOption;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--situation") {
      if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
        return Fail(Text(Say::SituationMissing));
      }
      situation = argv[++i];
      continue;
    }
    if (arg.starts_with("--situation=")) {
      if (arg.size() == std::string_view("--situation=").size()) {
        return Fail(Text(Say::SituationMissing));
      }
      situation = std::string(arg.substr(arg.find('=') + 1));
      continue;
    }
    if (arg == "--kml" || arg == "--geojson" || arg == "--gpx") {
      if (!outputOption.empty() && outputOption != arg) {
        return Fail(Text(Say::SituationOutputs, {outputOption, arg}));
      }
      outputOption = arg;
      output = arg == "--kml"       ? sdyav::batch::SituationOutput::Kml
               : arg == "--geojson" ? sdyav::batch::SituationOutput::GeoJson
                                    : sdyav::batch::SituationOutput::Gpx;
      continue;
    }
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
    } else if (arg == "--skip-bad-rows") {
      options.skipBadRows = true;
    } else {
      return Fail(Text(Say::UnknownArgument, {sdyav::batch::Shown(arg)}));
    }
  }
  if (!outputOption.empty() && !situation) {
    return Fail(Text(Say::SituationNeeded, {outputOption}));
  }
  if (situation && (options.details || options.skipBadRows)) {
    return Fail(Text(Say::SituationNotWith,
                     {options.details ? "--details" : "--skip-bad-rows"}));
  }
  if (situation) {
    sdyav::batch::SituationOptions o;
    o.path = *situation;
    o.output = output;
    o.separator = options.separator != 0 ? options.separator : ',';
    o.encoding = options.encoding.value_or(sdyav::batch::Encoding::Utf8);
    o.header = options.header;
    o.language = language;
    try {
      return sdyav::batch::RunSituation(
          o, [](std::string_view data) { return WriteAll(kOut, data); },
          [](std::string_view text) { WriteText(kErr, text); });
    } catch (const std::bad_alloc&) {
      WriteText(kErr, sdyav::batch::Message(Text(Say::OutOfMemory)));
      return sdyav::batch::kExitFailure;
    }
  }
  try {
    // Before any thread starts, so that every thread holds them back.
    sdyav::batch::StopSignals signals;
    sdyav::batch::EnlargeInputPipe(kIn);
    // The first failed write ends the run: nobody reads what would follow.
    // Set on the thread that writes, read on this one.
    std::atomic<int> writeError{0};
    sdyav::batch::BatchRun run(
        [&](std::string_view data) {
          if (writeError.load() == 0 && !WriteAll(kOut, data)) {
            writeError.store(errno != 0 ? errno : EIO);
          }
        },
        [&](std::string_view lines) {
          if (writeError.load() == 0) {
            WriteText(kErr, lines);
          }
        },
        options);
    int readError = 0;
    while (!run.Done()) {
      const std::span<char> space = run.ReadSpace();
      if (space.empty() || !signals.WaitForInput(kIn)) {
        break;
      }
      const std::ptrdiff_t got = sdyav::batch::ReadSome(kIn, space);
      if (got <= 0) {
        readError = got < 0 ? (errno != 0 ? errno : EIO) : 0;
        break;
      }
      run.Read(static_cast<std::size_t>(got));
      if (writeError.load() != 0) {
        return CannotWrite(writeError.load());
      }
    }
    // What was read whole is answered, as --jobs 1 has already said of its
    // bad lines; the record the stop cut is not.
    if (const int signal = signals.Caught(); signal != 0) {
      // A second signal while that is written ends the process at once.
      signals.Release();
      run.StopAtLastRecord();
      if (writeError.load() != 0) {
        return CannotWrite(writeError.load());
      }
      return 128 + signal;
    }
    if (readError != 0) {
      run.StopAtLastRecord();
      return Fail(Text(Say::CannotRead,
                       {sdyav::batch::SystemError(language, readError)}));
    }
    const int status = run.Finish();
    if (writeError.load() != 0) {
      return CannotWrite(writeError.load());
    }
    return status;
  } catch (const std::bad_alloc&) {
    WriteText(kErr, sdyav::batch::Message(Text(Say::OutOfMemory)));
    return sdyav::batch::kExitFailure;
  } catch (const std::exception& e) {
    WriteText(kErr, sdyav::batch::Message(e.what()));
    return sdyav::batch::kExitFailure;
  }
}
