// The SHA-256 (FIPS 180-4) the seal is made of. Each platform puts its own library behind
// these three calls: Nettle here (seal_hash_nettle.cpp).
#pragma once

#include <cstddef>

constexpr std::size_t seal_hash_size = 32;

// Room for the library's own state, whatever it is; each implementation checks that its
// state fits.
struct SealHash {
    alignas(16) unsigned char state[256];
};

// Starts a digest.
void seal_hash_start(SealHash *hash);

// Adds `size` bytes of the message.
void seal_hash_add(SealHash *hash, const unsigned char *bytes, std::size_t size);

// Writes the digest of the bytes added; `hash` is then spent.
void seal_hash_finish(SealHash *hash, unsigned char digest[seal_hash_size]);
