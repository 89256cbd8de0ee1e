// How many cores this process may run on.
#pragma once

#include <optional>
#include <string>

namespace sdyav::batch {

// The processors of the affinity mask where the system has one (Linux,
// Windows), else std::thread::hardware_concurrency; no more than a cgroup
// CPU quota allows (Linux); at least 1.
unsigned UsableCores();

// The threads to answer on when --jobs does not say: the usable cores, on
// Windows no more than kMostDefaultJobsOnWindows.
unsigned DefaultJobs();

// Under Wine every wait between threads costs a round trip to wineserver
// (MinGW's condition variables), so more workers than the reading thread
// keeps busy only slow the run: 1,000,000 scenarios, best of 7, took 0.383 s
// on 2 threads, 0.278 on 3, 0.277 on 4, 0.329 on 6, 0.325 on 8 and 0.362 on
// 15 (bench/batch_wine.sh measures it).
inline constexpr unsigned kMostDefaultJobsOnWindows = 4;

// The cores a cgroup v2 cpu.max file at path allows: the quota over the
// period rounded up, at least 1; nullopt without a file, with no limit
// ("max") or with what cannot be read as one.
std::optional<unsigned> QuotaCores(const std::string& path);

}  // namespace sdyav::batch
