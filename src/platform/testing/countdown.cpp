// The countdowns with which the test build's doubles fail on cue, on every host.
#include "test_state.h"

// Takes one success from a countdown: false once it has run out (-1 never runs out).
bool test_take_success(long &successes_left) {
    if (successes_left < 0) {
        return true;
    }
    if (successes_left == 0) {
        return false;
    }
    --successes_left;
    return true;
}
