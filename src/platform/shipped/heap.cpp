// Heap memory of the shipped program: the C library's.
#include "platform/dos.h"

#include <cstdlib>

void *dos_malloc(std::size_t size) {
    void *block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        dos_errno = dos_no_memory;
    }
    return block;
}

void dos_free(void *block) {
    std::free(block);
}
