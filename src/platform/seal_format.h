// The seal that the build appends to the kv-zapr executable: a fixed mark, the length of
// what it covers and the SHA-256 digest of those bytes. Shared by the sealing tool.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr char seal_mark[8] = {'K', 'V', 'S', 'E', 'A', 'L', '0', '1'};
constexpr std::size_t seal_digest_size = 32;

struct SealTrailer {
    char mark[8];
    std::uint8_t covered_length[8]; // little-endian
    std::uint8_t digest[seal_digest_size];
};
static_assert(sizeof(SealTrailer) == 48);
