#include "standard_streams.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <iterator>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#define SDYAV_STOP_SIGNALS 1
#include <poll.h>
#include <pthread.h>
#endif

namespace sdyav::batch {
namespace {

#if defined(_WIN32)
// The C runtime turns a pipe closed at the other end (a short write, then
// ERROR_NO_DATA or ERROR_PIPE_NOT_CONNECTED) and a stream that cannot be
// read (a closed standard input, as Wine hands it over) into EINVAL,
// "Invalid argument". The streams are used through their handles instead,
// and each failure told as Linux tells the same one.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return EPIPE;
    case ERROR_INVALID_HANDLE:
    case ERROR_INVALID_FUNCTION:
    case ERROR_INVALID_ACCESS:
      return EBADF;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_DIRECTORY:
      return EISDIR;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

// A standard stream that was never opened or was closed may have no
// handle: it fails as a closed descriptor does.
HANDLE HandleOf(int fd) {
  const intptr_t handle = _get_osfhandle(fd);
  if (handle == -1 || handle == -2 || handle == 0) {
    return nullptr;
  }
  return reinterpret_cast<HANDLE>(handle);
}
#endif

#if SDYAV_STOP_SIGNALS
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t caught = 0;

extern "C" void OnStopSignal(int signal) { caught = signal; }

sigset_t waitingMask;  // the mask to wait for input with
sigset_t heldSignals;  // those of kStopSignals this process takes
struct sigaction before[std::size(kStopSignals)];  // what they did before

// A signal that came while the process was busy stays pending, held back:
// ppoll takes it only when it would wait, and input that is always ready
// (a file, a pipe filled faster than it is read) never makes it wait.
// Taken here it is consumed, so that nothing is left to be delivered once
// the signals are let through again.
int TakePending() {
  sigset_t pending;
  if (sigpending(&pending) != 0) {
    return 0;
  }
  for (const int signal : kStopSignals) {
    if (sigismember(&heldSignals, signal) == 1 &&
        sigismember(&pending, signal) == 1) {
      sigset_t one;
      sigemptyset(&one);
      sigaddset(&one, signal);
      const timespec now{};
      if (sigtimedwait(&one, nullptr, &now) == signal) {
        return signal;
      }
    }
  }
  return 0;
}
#endif

}  // namespace

bool WriteAll(int fd, std::string_view data) {
#if defined(_WIN32)
  const HANDLE handle = HandleOf(fd);
  if (handle == nullptr) {
    errno = EBADF;
    return false;
  }
  while (!data.empty()) {
    const DWORD size = static_cast<DWORD>(
        std::min<std::size_t>(data.size(), std::size_t{1} << 30U));
    DWORD n = 0;
    if (WriteFile(handle, data.data(), size, &n, nullptr) == 0) {
      errno = ErrnoOf(GetLastError());
      return false;
    }
#else
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
#endif
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

#if defined(_WIN32)
std::wstring Utf16Of(std::string_view utf8) {
  std::wstring wide;
  while (!utf8.empty()) {
    // In pieces the call can count (an int), each cut before a character.
    std::size_t size = std::min<std::size_t>(utf8.size(), 1U << 30U);
    for (int back = 0;
         back < 3 && size < utf8.size() &&
         (static_cast<unsigned char>(utf8[size]) & 0xC0U) == 0x80U;
         ++back) {
      --size;
    }
    const int bytes = static_cast<int>(size);
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, nullptr, 0);
    const std::size_t start = wide.size();
    wide.resize(start + static_cast<std::size_t>(n));
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, wide.data() + start, n);
    utf8.remove_prefix(size);
  }
  return wide;
}
#endif

bool WriteText(int fd, std::string_view utf8) {
#if defined(_WIN32)
  const HANDLE handle = HandleOf(fd);
  DWORD mode = 0;
  if (handle == nullptr || GetConsoleMode(handle, &mode) == 0) {
    return WriteAll(fd, utf8);
  }
  const std::wstring wide = Utf16Of(utf8);
  std::wstring_view rest = wide;
  while (!rest.empty()) {
    // Older consoles refuse one write much over 64 KiB.
    std::size_t size = std::min<std::size_t>(rest.size(), 8192);
    if (size < rest.size() && rest[size - 1] >= 0xD800 &&
        rest[size - 1] < 0xDC00) {
      --size;  // a surrogate pair kept whole
    }
    DWORD n = 0;
    if (WriteConsoleW(handle, rest.data(), static_cast<DWORD>(size), &n,
                      nullptr) == 0) {
      errno = ErrnoOf(GetLastError());
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    rest.remove_prefix(n);
  }
  return true;
#else
  return WriteAll(fd, utf8);
#endif
}

std::ptrdiff_t ReadSome(int fd, std::span<char> space) {
#if defined(_WIN32)
  const HANDLE handle = HandleOf(fd);
  if (handle == nullptr) {
    errno = EBADF;
    return -1;
  }
  const DWORD size = static_cast<DWORD>(
      std::min<std::size_t>(space.size(), std::size_t{1} << 30U));
  DWORD n = 0;
  if (ReadFile(handle, space.data(), size, &n, nullptr) == 0) {
    const DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) {
      return 0;  // the writer closed its end: the end of the input
    }
    errno = ErrnoOf(error);
    return -1;
  }
  return static_cast<std::ptrdiff_t>(n);
#else
  for (;;) {
    const ssize_t n = ::read(fd, space.data(), space.size());
    if (n >= 0 || errno != EINTR) {
      return n;
    }
  }
#endif
}

void UseBinaryStreams() {
#if defined(_WIN32)
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
#endif
}

void EnlargeInputPipe(int fd) {
#if defined(__linux__) && defined(F_SETPIPE_SZ)
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode)) {
    (void)fcntl(fd, F_SETPIPE_SZ, 1 << 20);
  }
#else
  (void)fd;
#endif
}

StopSignals::StopSignals() {
#if SDYAV_STOP_SIGNALS
  sigemptyset(&heldSignals);
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    const int signal = kStopSignals[i];
    struct sigaction& old = before[i];
    if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) {
      continue;  // nohup and the like: left as the caller set it
    }
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: the wait for input ends. Once taken, the next one has
    // its usual effect.
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    if (sigaction(signal, &action, nullptr) == 0) {
      sigaddset(&heldSignals, signal);
    }
  }
  held_ = pthread_sigmask(SIG_BLOCK, &heldSignals, &waitingMask) == 0;
#endif
}

StopSignals::~StopSignals() { Release(); }

bool StopSignals::WaitForInput(int fd) {
#if SDYAV_STOP_SIGNALS
  if (!held_) {
    return caught == 0;
  }
  if (caught == 0) {
    if (const int signal = TakePending(); signal != 0) {
      caught = signal;
    }
  }
  pollfd wanted{fd, POLLIN, 0};
  while (caught == 0) {
    if (ppoll(&wanted, 1, nullptr, &waitingMask) >= 0 || errno != EINTR) {
      break;  // readable, at its end, or failing: the read tells which
    }
  }
  return caught == 0;
#else
  (void)fd;
  return true;
#endif
}

int StopSignals::Caught() const {
#if SDYAV_STOP_SIGNALS
  return caught;
#else
  return 0;
#endif
}

void StopSignals::Release() {
#if SDYAV_STOP_SIGNALS
  if (held_) {
    held_ = false;
    if (caught != 0) {
      // Whichever of them comes next ends the process at once, as
      // SA_RESETHAND does for the one a handler took.
      for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        if (sigismember(&heldSignals, kStopSignals[i]) == 1) {
          sigaction(kStopSignals[i], &before[i], nullptr);
        }
      }
    }
    pthread_sigmask(SIG_SETMASK, &waitingMask, nullptr);
  }
#endif
}

}  // namespace sdyav::batch
