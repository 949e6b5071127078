// SHA-256 in four lanes: whole stripes (a block for each lane) compressed together, the
// rest finished lane by lane with the one-lane SHA-256.
#include "platform/seal/seal_sha256_lanes.h"

#include <algorithm>

#include "platform/seal/seal_sha256_rounds.h"
#include "platform/seal/seal_whole_units.h"

namespace {

#if defined(__x86_64__)
using sha256_rounds::four_rounds;
using sha256_rounds::load_block_words;
using sha256_rounds::next_words;

// The four lanes' rounds interleaved, so that each waits on its own lane only.
KV_SHA_TARGET void compress_stripes_extensions(Sha256 lanes[sha256_lane_count],
                                               const unsigned char *stripes, std::size_t count) {
    // The state stays in registers from the first stripe to the last; with `count` zero it is
    // loaded and stored back unchanged.
    __m128i abef[sha256_lane_count];
    __m128i cdgh[sha256_lane_count];
    for (int lane = 0; lane < sha256_lane_count; ++lane) {
        sha256_rounds::load_state(lanes[lane].state, &abef[lane], &cdgh[lane]);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char *stripe = stripes + i * sha256_stripe_size;
        // Each lane's four registers form a ring of its latest sixteen schedule words.
        __m128i words[sha256_lane_count][4];
        __m128i abef_before[sha256_lane_count];
        __m128i cdgh_before[sha256_lane_count];
        for (int lane = 0; lane < sha256_lane_count; ++lane) {
            for (int j = 0; j < 4; ++j) {
                // A lane's block lies whole within the stripe: lane 2 with j = 1 reads from byte 2
                // * 64 + 16 = 144.
                words[lane][j] = load_block_words(stripe + lane * sha256_block_size + 16 * j);
            }
            abef_before[lane] = abef[lane];
            cdgh_before[lane] = cdgh[lane];
        }
#pragma GCC unroll 16
        for (int group = 0; group < 16; ++group) {
#pragma GCC unroll 4
            for (int lane = 0; lane < sha256_lane_count; ++lane) {
                __m128i *w = words[lane];
                // Groups 0 to 3 use the block's own words. After that, slot group % 4 holds the
                // oldest four and is overwritten by the new ones: in group 5, slot 1 holds
                // W[4..7], slots 2, 3 and 0 hold W[8..19], and W[20..23] takes slot 1.
                if (group >= 4) {
                    w[group % 4] = next_words(w[group % 4], w[(group + 1) % 4], w[(group + 2) % 4],
                                              w[(group + 3) % 4]);
                }
                four_rounds(&abef[lane], &cdgh[lane], w[group % 4], group);
            }
        }
        for (int lane = 0; lane < sha256_lane_count; ++lane) {
            // SHA-256 adds the state from before the block to the result of its rounds, so the
            // copies must be taken before the first group.
            abef[lane] = _mm_add_epi32(abef[lane], abef_before[lane]);
            cdgh[lane] = _mm_add_epi32(cdgh[lane], cdgh_before[lane]);
        }
    }
    for (int lane = 0; lane < sha256_lane_count; ++lane) {
        sha256_rounds::store_state(abef[lane], cdgh[lane], lanes[lane].state);
    }
}
#else
// Lets compress_stripes build for other processors. It leaves the lanes untouched, so no hash
// there may be started with the extensions engine.
void compress_stripes_extensions(Sha256 *, const unsigned char *, std::size_t) {}
#endif

void compress_stripes(Sha256Lanes *hash, const unsigned char *stripes, std::size_t count) {
    if (hash->engine == Sha256Engine::extensions) {
        compress_stripes_extensions(hash->lanes, stripes, count);
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            for (int lane = 0; lane < sha256_lane_count; ++lane) {
                // One block a call, since a lane's next block lies a whole stripe further on, not
                // right behind this one.
                sha256_compress(hash->engine, hash->lanes[lane].state,
                                stripes + i * sha256_stripe_size + lane * sha256_block_size, 1);
            }
        }
    }
    for (Sha256 &lane : hash->lanes) {
        // Both branches work on the bare state, so the bytes are counted here; the padding of each
        // lane ends with its message length. A `count` of zero adds nothing.
        lane.message_size += count * sha256_block_size;
    }
}

} // namespace

void sha256_lanes_start(Sha256Lanes *hash) {
    sha256_lanes_start_with(hash, sha256_best_engine());
}

void sha256_lanes_start_with(Sha256Lanes *hash, Sha256Engine engine) {
    for (Sha256 &lane : hash->lanes) {
        sha256_start_with(&lane, engine);
    }
    hash->pending_size = 0;
    hash->engine = engine;
}

void sha256_lanes_add(Sha256Lanes *hash, const unsigned char *data, std::size_t size) {
    // An empty addition may come with null `data`, which must not reach the memcpy calls in
    // seal_add_in_whole_units even for zero bytes.
    if (size == 0) {
        return;
    }
    seal_add_in_whole_units(hash->pending, &hash->pending_size, data, size,
                            [hash](const unsigned char *stripes, std::size_t count) {
                                compress_stripes(hash, stripes, count);
                            });
}

void sha256_lanes_finish(Sha256Lanes *hash, unsigned char digest[sha256_digest_size]) {
    unsigned char lane_digests[sha256_lane_count][sha256_digest_size];
    for (int lane = 0; lane < sha256_lane_count; ++lane) {
        // Of the stripe begun, this lane's block, whole or in part, if it reaches that far.
        const std::size_t start = static_cast<std::size_t>(lane) * sha256_block_size;
        // With 150 bytes pending, the lanes get 64, 64, 22 and 0. The comparison comes first
        // because the unsigned subtraction would wrap for a lane that the stripe does not reach.
        // Fewer than 256 bytes are pending after any addition, so no lane is owed more than one
        // block.
        const std::size_t size = hash->pending_size <= start
                                     ? 0
                                     : std::min(hash->pending_size - start, sha256_block_size);
        sha256_add(&hash->lanes[lane], hash->pending + start, size);
        sha256_finish(&hash->lanes[lane], lane_digests[lane]);
    }
    Sha256 outer;
    sha256_start_with(&outer, hash->engine);
    // The lane digests lie end to end in the array, so one call takes all four in lane order.
    sha256_add(&outer, &lane_digests[0][0], sizeof lane_digests);
    sha256_finish(&outer, digest);
}
