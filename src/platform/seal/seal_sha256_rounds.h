// What the seal's one-lane and four-lane SHA-256 engines share: the round constants and
// the rounds on the x86-64 SHA extensions. Only for the seal's own SHA-256 units.
#pragma once

#include <cstdint>

namespace sha256_rounds {

// The first 32 bits of the fractional parts of the cube roots of the first 64 primes.
alignas(16) inline constexpr std::uint32_t round_constants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

} // namespace sha256_rounds

#if defined(__x86_64__)
#include <immintrin.h>

#define KV_SHA_TARGET [[gnu::target("sha,sse4.1,ssse3")]]

namespace sha256_rounds {

// The instructions keep the working variables in two registers, lanes high to low: A B E F
// and C D G H (registers below are named by their lanes, high to low). Two rounds turn
// (CDGH, ABEF) into (ABEF, new ABEF), so after four both registers are back in their roles.
KV_SHA_TARGET inline void four_rounds(__m128i *abef, __m128i *cdgh, __m128i words, int group) {
    const __m128i constants =
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(round_constants + 4 * group));
    const __m128i sums = _mm_add_epi32(words, constants);
    *cdgh = _mm_sha256rnds2_epu32(*cdgh, *abef, sums);
    // The next two sums, moved to the low lanes that the instruction reads.
    *abef = _mm_sha256rnds2_epu32(*abef, *cdgh, _mm_shuffle_epi32(sums, 0x0e));
}

// W[t..t+3] from the sixteen words before them, oldest first, four to a register.
KV_SHA_TARGET inline __m128i next_words(__m128i oldest, __m128i older, __m128i newer,
                                        __m128i newest) {
    // W[t-16] + sigma0(W[t-15]), then + W[t-7], then + sigma1(W[t-2]).
    const __m128i partial = _mm_sha256msg1_epu32(oldest, older);
    const __m128i with_seventh = _mm_add_epi32(partial, _mm_alignr_epi8(newest, newer, 4));
    return _mm_sha256msg2_epu32(with_seventh, newest);
}

KV_SHA_TARGET inline __m128i load_block_words(const unsigned char *bytes) {
    const __m128i big_endian = _mm_set_epi64x(0x0c0d0e0f08090a0b, 0x0405060700010203);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes)), big_endian);
}

// The state, A B C D and E F G H lanes low to high, in the two registers the rounds use.
KV_SHA_TARGET inline void load_state(const std::uint32_t state[8], __m128i *abef, __m128i *cdgh) {
    const __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i *>(state));
    const __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i *>(state + 4));
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xb1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1b);
    *abef = _mm_alignr_epi8(cdab, efgh, 8);
    *cdgh = _mm_blend_epi16(efgh, cdab, 0xf0);
}

KV_SHA_TARGET inline void store_state(__m128i abef, __m128i cdgh, std::uint32_t state[8]) {
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1b);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xb1);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(state), _mm_blend_epi16(feba, dchg, 0xf0));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

} // namespace sha256_rounds
#endif
