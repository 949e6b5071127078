// A clock that reads what the test set, or the real one.
#include "platform/process/clock_host.h"
#include "platform/dos.h"
#include "test_state.h"

std::int32_t dos_clock_ms() {
    return test_state.fixed_clock ? test_state.clock_ms : host_elapsed_ms();
}

void test_platform_set_clock(std::int32_t milliseconds) {
    test_state.fixed_clock = true;
    test_state.clock_ms = milliseconds;
}
