// SHA-256 (FIPS 180-4) for the seal: a portable engine, and one that uses the x86-64 SHA
// extensions where the processor has them. Both give the same digest; the choice is made
// once per process.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t sha256_digest_size = 32;
constexpr std::size_t sha256_block_size = 64;

enum class Sha256Engine {
    portable,
    extensions, // x86-64 SHA extensions
};

struct Sha256 {
    std::uint32_t state[8];
    unsigned char pending[sha256_block_size]; // the start of a block not yet compressed
    std::size_t pending_size;
    std::uint64_t message_size; // bytes added so far
    Sha256Engine engine;
};

// Whether this processor can run `engine`.
bool sha256_engine_available(Sha256Engine engine);

// The fastest engine this processor can run, found on the first call.
Sha256Engine sha256_best_engine();

// Starts a digest computed by the best engine.
void sha256_start(Sha256 *hash);

// Starts a digest computed by `engine`, which must be available.
void sha256_start_with(Sha256 *hash, Sha256Engine engine);

// Adds `size` bytes of the message.
void sha256_add(Sha256 *hash, const unsigned char *data, std::size_t size);

// Compresses `count` whole blocks into `state` with `engine`, which must be available; the
// message's own bookkeeping is the caller's.
void sha256_compress(Sha256Engine engine, std::uint32_t state[8], const unsigned char *blocks,
                     std::size_t count);

// Pads the message, writes its digest and leaves `hash` spent.
void sha256_finish(Sha256 *hash, unsigned char digest[sha256_digest_size]);
