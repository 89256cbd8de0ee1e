#include "cores.h"

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace sdyav::batch {

unsigned UsableCores() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return 1;  // built without threads: one could not be started
#else
#if defined(__linux__)
  // taskset, cgroup cpusets and container limits narrow the mask, not
  // what hardware_concurrency counts.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) {
      return static_cast<unsigned>(count);
    }
  }
#endif
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? cores : 1;
#endif
}

}  // namespace sdyav::batch
