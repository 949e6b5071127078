// The monotonic reading behind the DOS clock: the performance counter, from its reading
// as the program loaded.
#include "platform/process/clock_host.h"

#include <windows.h>

namespace {

struct StartReading {
    LARGE_INTEGER count{};
    LARGE_INTEGER frequency{};
    bool read = false;
    StartReading() {
        read = QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0 &&
               QueryPerformanceCounter(&count);
    }
};
const StartReading start;

} // namespace

std::int32_t host_elapsed_ms() {
    LARGE_INTEGER now{};
    if (!start.read || !QueryPerformanceCounter(&now)) {
        return -1;
    }
    const long long ticks = now.QuadPart - start.count.QuadPart;
    const long long frequency = start.frequency.QuadPart;
    // Whole seconds and the rest apart, so the product cannot overflow.
    const long long ms = ticks / frequency * 1000 + ticks % frequency * 1000 / frequency;
    return static_cast<std::int32_t>(ms);
}
