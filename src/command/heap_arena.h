// The interpreter's heap against musl (heap_arena.cpp), under names of its own so that the
// tests can use it beside the C library's; heap_malloc.cpp gives it the C library's names.
#pragma once

#include <cstddef>

// malloc, free, calloc and realloc, with their contracts: a block aligned to 16 bytes, or
// null with errno set to ENOMEM.
void *arena_allocate(std::size_t size);
void arena_release(void *block);
void *arena_allocate_zeroed(std::size_t count, std::size_t size);
void *arena_resize(void *block, std::size_t size);
