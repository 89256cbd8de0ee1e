// How many cores this process may run on.
#pragma once

#include <optional>
#include <string>

namespace sdyav::batch {

// The processors of the affinity mask where the system has one (Linux,
// Windows), else std::thread::hardware_concurrency; no more than a cgroup
// CPU quota allows (Linux); at least 1.
unsigned UsableCores();

// The cores a cgroup v2 cpu.max file at path allows: the quota over the
// period rounded up, at least 1; nullopt without a file, with no limit
// ("max") or with what cannot be read as one.
std::optional<unsigned> QuotaCores(const std::string& path);

}  // namespace sdyav::batch
