#include "cores.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <limits>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#elif defined(_WIN32)
#include <windows.h>
#endif

namespace sdyav::batch {
namespace {

bool ParseCount(std::string_view text, std::uint64_t& n) {
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), n);
  return error == std::errc() && end == text.data() + text.size();
}

unsigned MaskCores() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return 1;  // built without threads: one could not be started
#else
#if defined(__linux__)
  // taskset and cgroup cpusets narrow the mask, not what
  // hardware_concurrency counts.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) {
      return static_cast<unsigned>(count);
    }
  }
#elif defined(_WIN32)
  // start /affinity and job objects narrow the process's mask.
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 &&
      process != 0) {
    return static_cast<unsigned>(std::popcount(process));
  }
#endif
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? cores : 1;
#endif
}

}  // namespace

std::optional<unsigned> QuotaCores(const std::string& path) {
  std::ifstream in(path);
  std::string quota;
  std::string period;
  if (!(in >> quota >> period)) {
    return std::nullopt;
  }
  std::uint64_t q = 0;
  std::uint64_t p = 0;
  if (quota == "max" || !ParseCount(quota, q) || !ParseCount(period, p) ||
      p == 0) {
    return std::nullopt;
  }
  const std::uint64_t cores = q / p + (q % p != 0 ? 1 : 0);
  return static_cast<unsigned>(std::clamp<std::uint64_t>(
      cores, 1, std::numeric_limits<unsigned>::max()));
}

unsigned UsableCores() {
  const unsigned mask = MaskCores();
#if defined(__linux__)
  // A container's CPU quota leaves the mask whole: more threads than it
  // allows only take turns.
  if (const std::optional<unsigned> quota =
          QuotaCores("/sys/fs/cgroup/cpu.max")) {
    return std::min(mask, *quota);
  }
#endif
  return mask;
}

unsigned DefaultJobs() {
#if defined(_WIN32)
  return std::min(UsableCores(), kMostDefaultJobsOnWindows);
#else
  return UsableCores();
#endif
}

}  // namespace sdyav::batch
