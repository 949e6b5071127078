// The interpreter's heap against musl: one fixed arena, never given back. The interpreter
// does one command and ends, and musl's allocator (a brk, three maps and an unmap at the
// first block) costs more than the command's own system calls.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t arena_size = 1 << 20;
constexpr std::size_t alignment = 16;

alignas(alignment) unsigned char arena[arena_size];
std::size_t used = 0;

struct BlockHeader {
    std::size_t size;
    std::size_t reserved;
};

} // namespace

extern "C" {

void *malloc(std::size_t size) {
    const std::size_t need = (size + sizeof(BlockHeader) + alignment - 1) & ~(alignment - 1);
    if (size > arena_size || need > arena_size - used) {
        errno = ENOMEM;
        return nullptr;
    }
    auto *header = reinterpret_cast<BlockHeader *>(arena + used);
    header->size = size;
    used += need;
    return header + 1;
}

void free(void *) {}

void *calloc(std::size_t count, std::size_t size) {
    if (size != 0 && count > SIZE_MAX / size) {
        errno = ENOMEM;
        return nullptr;
    }
    // The arena starts zeroed and no block is handed out twice.
    return malloc(count * size);
}

void *realloc(void *block, std::size_t size) {
    void *grown = malloc(size);
    if (grown != nullptr && block != nullptr) {
        const std::size_t old = (static_cast<BlockHeader *>(block) - 1)->size;
        std::memcpy(grown, block, old < size ? old : size);
    }
    return grown;
}

} // extern "C"
