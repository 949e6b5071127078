// The block of standard output not yet written.
#include "platform/console/output_blocks.h"

namespace {

constexpr std::size_t block_size = 512;

char block[block_size];
std::size_t block_used = 0;

// Emptied before it is written: an exit that the write starts flushes nothing twice.
int write_block(ConsolePut write) {
    const std::size_t length = block_used;
    block_used = 0;
    return write(block, length);
}

} // namespace

int output_blocks_put(const char *text, std::size_t length, ConsolePut write) {
    int result = 0;
    while (length > 0) {
        const std::size_t room = block_size - block_used;
        const std::size_t part = length < room ? length : room;
        for (std::size_t i = 0; i < part; ++i) {
            block[block_used + i] = text[i];
        }
        block_used += part;
        text += part;
        length -= part;
        if (block_used == block_size && write_block(write) != 0) {
            result = -1;
        }
    }
    return result;
}

int output_blocks_flush(ConsolePut write) {
    return block_used > 0 ? write_block(write) : 0;
}
