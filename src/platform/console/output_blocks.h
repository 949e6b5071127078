// Standard output's 512-byte blocks, as DOS writes a redirected stream, the same on every
// host (internal to the console).
#pragma once

#include "platform/console/output_format.h"

// Adds the text to the block, handing each block that fills to write: 0, or -1 when a
// block was lost.
int output_blocks_put(const char *text, std::size_t length, ConsolePut write);

// Hands what the block holds to write: 0, or -1 when it was lost; 0 for an empty block.
int output_blocks_flush(ConsolePut write);
