// The seal's SHA-256, each engine forced in turn: the published example messages, and
// every short length and the lengths around block boundaries against Nettle's, fed whole
// and in uneven pieces.
#include <gtest/gtest.h>

#include <nettle/sha2.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "digest_feeding.h"
#include "platform/seal/seal_sha256.h"

namespace {

using digest_feeding::Bytes;
using digest_feeding::Feeding;
using digest_feeding::hex;

Bytes pseudo_random_message(std::size_t size) {
    return digest_feeding::pseudo_random_message(size, 0x2545f491);
}

// One context fed in a single call, so the expected digest does not depend on how the engine under
// test is fed.
std::string reference_digest(const Bytes &message) {
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, message.size(), message.data());
    unsigned char digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    return hex(digest, sizeof digest);
}

class Sha256Engines : public testing::TestWithParam<Sha256Engine> {
  protected:
    void SetUp() override {
        // Both engines are registered on every machine; one that cannot run here shows as skipped
        // rather than failed.
        if (!sha256_engine_available(GetParam())) {
            GTEST_SKIP() << "this processor cannot run the engine";
        }
    }

    std::string digest_of(const Bytes &message, Feeding feeding) const {
        Sha256 hash;
        // The engine is fixed at the start, before any byte is added, and the finish comes last.
        // The state is local, so no call inherits a partly filled block from another.
        sha256_start_with(&hash, GetParam());
        // Uneven pieces: sizes that straddle, fill and skip past block boundaries, and nothing.
        digest_feeding::feed(message, feeding, {1, 7, 0, 64, 13, 129, 2, 63, 200},
                             [&hash](const unsigned char *bytes, std::size_t size) {
                                 sha256_add(&hash, bytes, size);
                             });
        unsigned char digest[sha256_digest_size];
        sha256_finish(&hash, digest);
        return hex(digest, sizeof digest);
    }
};

struct Example {
    std::string message;
    std::string digest;
};

// The lengths matter as well as the digests. 56 bytes plus the marker byte and the eight length
// bytes make 65, so the padding spills into a second block; 1000000 is exactly 15625 blocks, so
// there the padding takes a block of its own.
const Example examples[] = {
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST_P(Sha256Engines, GivesThePublishedDigestsOfTheExampleMessages) {
    for (const Example &example : examples) {
        const Bytes message(example.message.begin(), example.message.end());
        for (Feeding feeding : {Feeding::whole, Feeding::uneven_pieces}) {
            // The comparison is on text, so the digests in the table must be in the same
            // lower-case hexadecimal that the helper writes.
            EXPECT_EQ(digest_of(message, feeding), example.digest)
                << message.size() << " bytes, fed "
                << (feeding == Feeding::whole ? "whole" : "in pieces");
        }
    }
}

TEST_P(Sha256Engines, AgreesWithTheReferenceAtEveryShortLengthAndAroundBlocks) {
    std::vector<std::size_t> sizes;
    // 0 to 200 runs past three whole blocks and so crosses each place where the padding needs one
    // more block: from 55 to 56, from 119 to 120 and from 183 to 184.
    for (std::size_t size = 0; size <= 200; ++size) {
        sizes.push_back(size);
    }
    for (std::size_t size : {255, 256, 257, 1023, 1024, 1025, 8191, 8192, 8193, 86071}) {
        sizes.push_back(size);
    }
    // Relies on the last size being the largest; a longer one placed earlier would make the copy
    // below run past the end.
    const Bytes longest = pseudo_random_message(sizes.back());
    for (std::size_t size : sizes) {
        const Bytes message(longest.begin(), longest.begin() + static_cast<std::ptrdiff_t>(size));
        // Worked out once and used for both feedings: a mismatch only in pieces points to what is
        // carried from one add to the next, not to the block computation.
        const std::string expected = reference_digest(message);
        EXPECT_EQ(digest_of(message, Feeding::whole), expected) << size << " bytes, whole";
        EXPECT_EQ(digest_of(message, Feeding::uneven_pieces), expected)
            << size << " bytes, in pieces";
    }
}

INSTANTIATE_TEST_SUITE_P(Each, Sha256Engines,
                         testing::Values(Sha256Engine::portable, Sha256Engine::extensions),
                         [](const testing::TestParamInfo<Sha256Engine> &row) {
                             // The text becomes part of the test's name, so it must be unique
                             // within the suite and hold only letters, digits and underscores.
                             return row.param == Sha256Engine::portable ? "portable" : "extensions";
                         });

} // namespace
