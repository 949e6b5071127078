#include "platform/process/clock_host.h"

#include <time.h>

namespace {

timespec read_start() {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) {
        now.tv_sec = -1;
    }
    return now;
}

// Taken while the program loads, so the clock runs from the start of the program.
const timespec program_start = read_start();

} // namespace

std::int32_t host_elapsed_ms() {
    timespec now{};
    if (program_start.tv_sec < 0 || clock_gettime(CLOCK_MONOTONIC, &now) != 0) {
        return -1;
    }
    std::int64_t ms = (static_cast<std::int64_t>(now.tv_sec) - program_start.tv_sec) * 1000 +
                      (now.tv_nsec - program_start.tv_nsec) / 1000000;
    // A 32-bit count as DOS keeps it; it wraps after 24 days, as the DOS one does.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}
