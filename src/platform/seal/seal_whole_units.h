// A message fed to a compressor that takes whole units only: the bytes of a unit not yet
// complete wait in `pending` until later ones complete it. Only for the seal's SHA-256.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

// Hands compress(units, count) every whole unit of `size` bytes at `data`, the pending
// ones first; what is left waits in `pending`.
template <std::size_t unit, typename Compress>
void seal_add_in_whole_units(unsigned char (&pending)[unit], std::size_t *pending_size,
                             const unsigned char *data, std::size_t size, Compress compress) {
    if (*pending_size > 0) {
        const std::size_t taken = std::min(size, unit - *pending_size);
        std::memcpy(pending + *pending_size, data, taken);
        *pending_size += taken;
        data += taken;
        size -= taken;
        if (*pending_size < unit) {
            return;
        }
        compress(pending, 1);
        *pending_size = 0;
    }
    const std::size_t whole = size / unit;
    compress(data, whole);
    data += whole * unit;
    size -= whole * unit;
    std::memcpy(pending, data, size);
    *pending_size = size;
}
