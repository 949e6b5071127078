// The SHA-256 behind the seal (seal_hash.h), whichever library gives it: the published
// example messages, and the same digest whether a message is added whole or in uneven
// pieces, at every short length and the lengths around block boundaries.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "digest_feeding.h"
#include "platform/seal/seal_hash.h"

namespace {

using digest_feeding::Bytes;
using digest_feeding::Feeding;
using digest_feeding::hex;

std::string digest_of(const Bytes &message, Feeding feeding) {
    SealHash hash;
    seal_hash_start(&hash);
    // Uneven pieces: sizes that straddle, fill and skip past block boundaries, and nothing.
    digest_feeding::feed(message, feeding, {1, 7, 0, 64, 13, 129, 2, 63, 200},
                         [&hash](const unsigned char *bytes, std::size_t size) {
                             seal_hash_add(&hash, bytes, size);
                         });
    unsigned char digest[seal_hash_size];
    seal_hash_finish(&hash, digest);
    return hex(digest, sizeof digest);
}

struct Example {
    std::string message;
    std::string digest;
};

const Example examples[] = {
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(SealHash, GivesThePublishedDigestsOfTheExampleMessages) {
    for (const Example &example : examples) {
        const Bytes message(example.message.begin(), example.message.end());
        for (Feeding feeding : {Feeding::whole, Feeding::uneven_pieces}) {
            EXPECT_EQ(digest_of(message, feeding), example.digest)
                << message.size() << " bytes, fed "
                << (feeding == Feeding::whole ? "whole" : "in pieces");
        }
    }
}

TEST(SealHash, PiecesGiveTheWholeMessagesDigestAtEveryShortLengthAndAroundBlocks) {
    std::vector<std::size_t> sizes;
    for (std::size_t size = 0; size <= 200; ++size) {
        sizes.push_back(size);
    }
    for (std::size_t size : {255, 256, 257, 1023, 1024, 1025, 8191, 8192, 8193, 86071}) {
        sizes.push_back(size);
    }
    const Bytes longest = digest_feeding::pseudo_random_message(sizes.back(), 0x2545f491);
    std::string previous;
    for (std::size_t size : sizes) {
        const Bytes message(longest.begin(), longest.begin() + static_cast<std::ptrdiff_t>(size));
        const std::string whole = digest_of(message, Feeding::whole);
        EXPECT_EQ(digest_of(message, Feeding::uneven_pieces), whole) << size << " bytes";
        EXPECT_NE(whole, previous) << size << " bytes give the digest of the length before";
        previous = whole;
    }
}

} // namespace
