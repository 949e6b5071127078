// Handle duplication that fails when the test says so.
#include "platform/dos.h"
#include "platform/resolve/handles_host.h"
#include "test_state.h"

int dos_dup(int handle) {
    if (!test_take_success(test_state.dup_successes_left)) {
        dos_errno = dos_too_many_open;
        return -1;
    }
    return host_dup(handle);
}
