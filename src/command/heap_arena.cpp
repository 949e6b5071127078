// The interpreter's heap against musl. A DEL takes a few small blocks and ends, and musl's
// allocator (a brk, three maps and an unmap at the first block) costs more than the
// command's own system calls. With musl's malloc instead, bench/run read kv-command's start
// at 1.51 x the no-libc floor (row 3; 1.23 to 1.31 with this heap) and deleting 2,000
// files at 0.37 x find -exec rm (row 2, over its target of 0.35; 0.28 to 0.32 with this
// heap), 2027-01-01. So small blocks come from one fixed arena, as a stack: a
// block given back is taken off once every block above it is given back too, which is
// how DIR releases each directory it has listed. When the arena is full the stack goes on
// in chunks mapped for it, each unmapped once it is empty again. Large blocks get pages
// of their own, grown by mremap and given back at once, so a directory of any size is
// listed in the memory it needs.
#include "command/heap_arena.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>

namespace {

constexpr std::size_t arena_size = 1 << 20;
constexpr std::size_t chunk_size = 1 << 20;
constexpr std::size_t alignment = 16;
constexpr std::size_t page_size = 4096;
constexpr std::size_t own_pages_from = 64 << 10;

enum BlockTag : std::uintptr_t {
    tag_mapped = 1, // pages of its own; the rest of the tag is their length
    tag_freed = 2,  // a stack block given back, taken off once it is on top
    tag_bits = 3,   // a stack block's tag is otherwise the block below it (0 for none)
};

struct BlockHeader {
    std::size_t size; // the bytes asked for
    std::uintptr_t tag;
};
static_assert(sizeof(BlockHeader) % alignment == 0);

// A mapped chunk of the stack, and the one it went on from.
struct Chunk {
    Chunk *previous;               // null when the stack went on from the arena
    unsigned char *previous_start; // the bounds of the blocks of the one before
    unsigned char *previous_end;
    std::size_t reserved;
};
static_assert(sizeof(Chunk) % alignment == 0);

// In the large-data section, which the linker puts after every other zero-filled
// variable: between them the megabyte would spread the few small ones a command touches
// over pages of their own, a page fault each.
alignas(alignment) unsigned char arena[arena_size] __attribute__((section(".lbss")));

struct Stack {
    unsigned char *start; // of the current chunk's blocks
    unsigned char *end;
    unsigned char *next; // where the next block goes
    BlockHeader *top;
    Chunk *chunk; // the current chunk when mapped, else null (the arena)
};

Stack stack = {arena, arena + arena_size, arena, nullptr, nullptr};

std::size_t round_up(std::size_t value, std::size_t unit) {
    return (value + unit - 1) & ~(unit - 1);
}

bool too_big(std::size_t size) {
    return size > SIZE_MAX / 2;
}

BlockHeader *header_of(void *block) {
    return static_cast<BlockHeader *>(block) - 1;
}

std::size_t stack_need(std::size_t size) {
    return round_up(size + sizeof(BlockHeader), alignment);
}

unsigned char *end_of(BlockHeader *header) {
    return reinterpret_cast<unsigned char *>(header) + stack_need(header->size);
}

BlockHeader *below(const BlockHeader *header) {
    return reinterpret_cast<BlockHeader *>(header->tag & ~static_cast<std::uintptr_t>(tag_bits));
}

void *map_pages(std::size_t length) {
    void *pages = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return pages == MAP_FAILED ? nullptr : pages;
}

void *map_block(std::size_t size) {
    const std::size_t length = round_up(size + sizeof(BlockHeader), page_size);
    auto *header = static_cast<BlockHeader *>(map_pages(length));
    if (header == nullptr) {
        errno = ENOMEM;
        return nullptr;
    }
    header->size = size;
    header->tag = length | tag_mapped;
    return header + 1;
}

void *grow_mapped(BlockHeader *header, std::size_t size) {
    const std::size_t length = header->tag & ~static_cast<std::uintptr_t>(tag_mapped);
    if (size + sizeof(BlockHeader) <= length) {
        header->size = size;
        return header + 1;
    }
    const std::size_t grown = round_up(size + sizeof(BlockHeader), page_size);
    void *pages = mremap(header, length, grown, MREMAP_MAYMOVE);
    if (pages == MAP_FAILED) {
        errno = ENOMEM;
        return nullptr;
    }
    header = static_cast<BlockHeader *>(pages);
    header->size = size;
    header->tag = grown | tag_mapped;
    return header + 1;
}

// Goes on in a new chunk; false without memory.
bool open_chunk() {
    auto *chunk = static_cast<Chunk *>(map_pages(chunk_size));
    if (chunk == nullptr) {
        return false;
    }
    *chunk = Chunk{stack.chunk, stack.start, stack.end, 0};
    stack.chunk = chunk;
    stack.start = reinterpret_cast<unsigned char *>(chunk + 1);
    stack.end = reinterpret_cast<unsigned char *>(chunk) + chunk_size;
    stack.next = stack.start;
    return true;
}

// Goes back to the chunk before the current, empty one.
void close_chunk() {
    Chunk *chunk = stack.chunk;
    stack.chunk = chunk->previous;
    stack.start = chunk->previous_start;
    stack.end = chunk->previous_end;
    munmap(chunk, chunk_size);
    const auto *top = reinterpret_cast<unsigned char *>(stack.top);
    stack.next = top >= stack.start && top < stack.end ? end_of(stack.top) : stack.start;
}

// Takes every given-back block off the top of the stack.
void settle_top() {
    while (stack.top != nullptr && (stack.top->tag & tag_freed) != 0) {
        BlockHeader *gone = stack.top;
        stack.top = below(gone);
        stack.next = reinterpret_cast<unsigned char *>(gone);
        if (stack.chunk != nullptr && stack.next == stack.start) {
            close_chunk();
        }
    }
}

void *push_block(std::size_t size) {
    const std::size_t need = stack_need(size);
    if (need > static_cast<std::size_t>(stack.end - stack.next) && !open_chunk()) {
        errno = ENOMEM;
        return nullptr;
    }
    auto *header = reinterpret_cast<BlockHeader *>(stack.next);
    header->size = size;
    header->tag = reinterpret_cast<std::uintptr_t>(stack.top);
    stack.top = header;
    stack.next += need;
    return header + 1;
}

void *allocate(std::size_t size) {
    if (too_big(size)) {
        errno = ENOMEM;
        return nullptr;
    }
    return size >= own_pages_from ? map_block(size) : push_block(size);
}

} // namespace

void *arena_allocate(std::size_t size) {
    return allocate(size);
}

void arena_release(void *block) {
    if (block == nullptr) {
        return;
    }
    BlockHeader *header = header_of(block);
    if ((header->tag & tag_mapped) != 0) {
        munmap(header, header->tag & ~static_cast<std::uintptr_t>(tag_mapped));
        return;
    }
    header->tag |= tag_freed;
    settle_top();
}

void *arena_allocate_zeroed(std::size_t count, std::size_t size) {
    if (size != 0 && count > SIZE_MAX / size) {
        errno = ENOMEM;
        return nullptr;
    }
    void *block = allocate(count * size);
    // Fresh pages are zero; a stack block may have been handed out before.
    if (block != nullptr && (header_of(block)->tag & tag_mapped) == 0) {
        std::memset(block, 0, count * size);
    }
    return block;
}

void *arena_resize(void *block, std::size_t size) {
    if (block == nullptr) {
        return allocate(size);
    }
    if (too_big(size)) {
        errno = ENOMEM;
        return nullptr;
    }
    BlockHeader *header = header_of(block);
    if ((header->tag & tag_mapped) != 0) {
        return grow_mapped(header, size);
    }
    // The block on top grows or shrinks where it stands while it stays small.
    const auto *at = reinterpret_cast<unsigned char *>(header);
    if (header == stack.top && size < own_pages_from &&
        stack_need(size) <= static_cast<std::size_t>(stack.end - at)) {
        header->size = size;
        stack.next = end_of(header);
        return block;
    }
    void *moved = allocate(size);
    if (moved != nullptr) {
        std::memcpy(moved, block, header->size < size ? header->size : size);
        arena_release(block);
    }
    return moved;
}
