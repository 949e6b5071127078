// The seal's SHA-256 in four lanes, each engine forced in turn, against the same digest
// built from Nettle's SHA-256: the blocks dealt to four digests in turn, then the digest
// of their four digests. Lengths around blocks and stripes, fed whole and in uneven pieces.
#include <gtest/gtest.h>

#include <nettle/sha2.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "digest_feeding.h"
#include "platform/seal/seal_sha256_lanes.h"

namespace {

using digest_feeding::Bytes;
using digest_feeding::Feeding;
using digest_feeding::hex;

Bytes pseudo_random_message(std::size_t size) {
    return digest_feeding::pseudo_random_message(size, 0x9e3779b9);
}

constexpr std::size_t lanes = 4;
constexpr std::size_t block = 64;

// Block number modulo four picks the lane: bytes 0 to 63 go to lane 0, 64 to 127 to lane 1, and
// 256 to 319 to lane 0 again. With an empty message the loop does not run, yet the outer digest
// still takes four digests, each of no bytes.
std::string reference_digest(const Bytes &message) {
    sha256_ctx lane[lanes];
    for (sha256_ctx &context : lane) {
        sha256_init(&context);
    }
    for (std::size_t at = 0; at < message.size(); at += block) {
        // The last block may be short and still belongs to the lane whose turn it is: of 600
        // bytes, the final 24 start at 576, which is block 9 and so lane 1.
        const std::size_t size = std::min(block, message.size() - at);
        sha256_update(&lane[(at / block) % lanes], size, message.data() + at);
    }
    unsigned char lane_digests[lanes * SHA256_DIGEST_SIZE];
    for (std::size_t i = 0; i < lanes; ++i) {
        // The digests lie in lane order, 4 * 32 = 128 bytes; another order would give another
        // outer digest.
        sha256_digest(&lane[i], SHA256_DIGEST_SIZE, lane_digests + i * SHA256_DIGEST_SIZE);
    }
    sha256_ctx outer;
    sha256_init(&outer);
    sha256_update(&outer, sizeof lane_digests, lane_digests);
    unsigned char digest[SHA256_DIGEST_SIZE];
    sha256_digest(&outer, sizeof digest, digest);
    return hex(digest, sizeof digest);
}

class Sha256LaneEngines : public testing::TestWithParam<Sha256Engine> {
  protected:
    void SetUp() override {
        // A skip raised here keeps the test body from running, so an engine the processor lacks is
        // never forced.
        if (!sha256_engine_available(GetParam())) {
            GTEST_SKIP() << "this processor cannot run the engine";
        }
    }

    std::string digest_of(const Bytes &message, Feeding feeding) const {
        // A fresh state for each call, so the whole and the piecewise feeding of one message share
        // nothing.
        Sha256Lanes hash;
        sha256_lanes_start_with(&hash, GetParam());
        // Uneven pieces: sizes that straddle, fill and skip past blocks and stripes, and nothing.
        digest_feeding::feed(message, feeding, {1, 7, 0, 64, 13, 256, 129, 2, 255, 63, 700},
                             [&hash](const unsigned char *bytes, std::size_t size) {
                                 sha256_lanes_add(&hash, bytes, size);
                             });
        unsigned char digest[sha256_digest_size];
        sha256_lanes_finish(&hash, digest);
        return hex(digest, sizeof digest);
    }
};

TEST_P(Sha256LaneEngines, AgreesWithTheLanesBuiltFromTheReferenceAroundBlocksAndStripes) {
    std::vector<std::size_t> sizes;
    for (std::size_t size = 0; size <= 600; ++size) {
        sizes.push_back(size);
    }
    // 86071 is 1344 * 64 + 55: each lane gets 336 whole blocks and lane 0 the 55 bytes left over,
    // the longest tail whose padding still fits in one block.
    for (std::size_t size : {1023, 1024, 1025, 8191, 8192, 8193, 86071}) {
        sizes.push_back(size);
    }
    // The last size pushed must stay the largest, since every message below is cut from the front
    // of this one.
    const Bytes longest = pseudo_random_message(sizes.back());
    for (std::size_t size : sizes) {
        const Bytes message(longest.begin(), longest.begin() + static_cast<std::ptrdiff_t>(size));
        const std::string expected = reference_digest(message);
        EXPECT_EQ(digest_of(message, Feeding::whole), expected) << size << " bytes, whole";
        EXPECT_EQ(digest_of(message, Feeding::uneven_pieces), expected)
            << size << " bytes, in pieces";
    }
}

// A change in any one lane's share changes the digest.
TEST_P(Sha256LaneEngines, OneByteChangedInAnyLaneChangesTheDigest) {
    Bytes message = pseudo_random_message(3 * lanes * block + 17);
    const std::string before = digest_of(message, Feeding::whole);
    // The 785 bytes make twelve whole blocks and a tail of 17. These offsets fall in lanes 0, 1, 2
    // and 3, and the last one, 784, in the tail, which is lane 0's again.
    for (std::size_t at :
         {std::size_t{0}, block + 5, 2 * block + 63, 3 * block, message.size() - 1}) {
        message[at] ^= 0x01;
        EXPECT_NE(digest_of(message, Feeding::whole), before) << "byte " << at;
        // Flipping the same bit back leaves one changed byte at a time; the comparison after the
        // loop confirms that the message is as it was.
        message[at] ^= 0x01;
    }
    EXPECT_EQ(digest_of(message, Feeding::whole), before);
}

INSTANTIATE_TEST_SUITE_P(Each, Sha256LaneEngines,
                         testing::Values(Sha256Engine::portable, Sha256Engine::extensions),
                         [](const testing::TestParamInfo<Sha256Engine> &row) {
                             return row.param == Sha256Engine::portable ? "portable" : "extensions";
                         });

} // namespace
