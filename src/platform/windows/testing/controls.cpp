// The state behind the test build's controls, on Windows: the controls of the units built
// for Windows so far.
#include "platform/windows/console/keyboard.h"
#include "test_platform.h"
#include "test_state.h"

TestPlatformState test_state;

void test_platform_reset() {
    test_state.alloc_successes_left = -1;
    test_state.fixed_clock = false;
    test_state.clock_ms = 0;
    test_state.child_mode = child_run_real;
    test_state.child_action = nullptr;
    test_state.commands.clear();
    test_state.handovers.clear();
    test_state.dup_successes_left = -1;
    test_state.handed_watch_fd = 3;
}

void test_platform_forget_keys() {
    keyboard_forget();
}
