// The C library's allocation calls, taken by the interpreter's heap (heap_arena.h) in the
// musl build. Each body is a call under another name: the compiler takes what `malloc`
// returns for a fresh object, and calloc's look at the header before it for a read out of
// bounds.
#include "command/heap_arena.h"

#include <cstddef>

extern "C" {

void *malloc(std::size_t size) {
    return arena_allocate(size);
}

void free(void *block) {
    arena_release(block);
}

void *calloc(std::size_t count, std::size_t size) {
    return arena_allocate_zeroed(count, size);
}

void *realloc(void *block, std::size_t size) {
    return arena_resize(block, size);
}

} // extern "C"
