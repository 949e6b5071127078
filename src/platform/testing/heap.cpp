// Heap memory that runs out when the test says so.
#include "platform/dos.h"
#include "test_state.h"

#include <cstdlib>

void *dos_malloc(std::size_t size) {
    if (!test_take_success(test_state.alloc_successes_left)) {
        dos_errno = dos_no_memory;
        return nullptr;
    }
    return std::malloc(size == 0 ? 1 : size);
}

void dos_free(void *block) {
    std::free(block);
}

void test_platform_fail_alloc_after(long successes) {
    test_state.alloc_successes_left = successes;
}
