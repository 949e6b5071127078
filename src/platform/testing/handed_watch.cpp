// Where the test build's interpreter side finds the watch: the test process cannot give
// up its descriptor 3, so a test names the one it made (test_platform.h).
#include "platform/handover/handover.h"
#include "test_state.h"

int handed_watch_fd() {
    return test_state.handed_watch_fd;
}
