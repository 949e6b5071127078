// SHA-256 in four lanes, the seal's digest: the message's 64-byte blocks are dealt to four
// SHA-256 digests in turn (block k to lane k mod 4, a last partial block to its own lane),
// and the digest is the SHA-256 of the four lanes' digests in lane order. A collision of it
// is a collision of a lane or of that last SHA-256, so it is as strong as SHA-256; and the
// four lanes run side by side on the SHA extensions, where one lane's rounds wait on each
// other.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/seal/seal_sha256.h"

constexpr int sha256_lane_count = 4;
constexpr std::size_t sha256_stripe_size = sha256_lane_count * sha256_block_size;

struct Sha256Lanes {
    Sha256 lanes[sha256_lane_count];           // each lane's state and its whole blocks so far
    unsigned char pending[sha256_stripe_size]; // the start of a stripe not yet compressed
    std::size_t pending_size;
    Sha256Engine engine;
};

// Starts a digest computed by the best engine.
void sha256_lanes_start(Sha256Lanes *hash);

// Starts a digest computed by `engine`, which must be available.
void sha256_lanes_start_with(Sha256Lanes *hash, Sha256Engine engine);

// Adds `size` bytes of the message.
void sha256_lanes_add(Sha256Lanes *hash, const unsigned char *data, std::size_t size);

// Pads each lane, writes the digest and leaves `hash` spent.
void sha256_lanes_finish(Sha256Lanes *hash, unsigned char digest[sha256_digest_size]);
