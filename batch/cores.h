// How many cores this process may run on.
#pragma once

namespace sdyav::batch {

// The processors of the affinity mask where the system has one (Linux),
// else std::thread::hardware_concurrency; at least 1.
unsigned UsableCores();

}  // namespace sdyav::batch
