// SHA-256 as FIPS 180-4 defines it, with the block compression done either in plain C++ or
// by the x86-64 SHA extensions (SHA-NI).
#include "platform/seal/seal_sha256.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

// The first 32 bits of the fractional parts of the cube roots of the first 64 primes.
constexpr std::uint32_t round_constants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// The first 32 bits of the fractional parts of the square roots of the first 8 primes.
constexpr std::uint32_t initial_state[8] = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

// -- the portable engine -----------------------------------------------------------------

std::uint32_t choose(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return (x & y) ^ (~x & z);
}
std::uint32_t majority(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return (x & y) ^ (x & z) ^ (y & z);
}
std::uint32_t big_sigma0(std::uint32_t x) {
    return std::rotr(x, 2) ^ std::rotr(x, 13) ^ std::rotr(x, 22);
}
std::uint32_t big_sigma1(std::uint32_t x) {
    return std::rotr(x, 6) ^ std::rotr(x, 11) ^ std::rotr(x, 25);
}
std::uint32_t small_sigma0(std::uint32_t x) {
    return std::rotr(x, 7) ^ std::rotr(x, 18) ^ (x >> 3);
}
std::uint32_t small_sigma1(std::uint32_t x) {
    return std::rotr(x, 17) ^ std::rotr(x, 19) ^ (x >> 10);
}

std::uint32_t load_big_endian(const unsigned char *bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

void schedule_words(const unsigned char *block, std::uint32_t words[64]) {
    for (int t = 0; t < 16; ++t) {
        words[t] = load_big_endian(block + 4 * t);
    }
    for (int t = 16; t < 64; ++t) {
        words[t] =
            small_sigma1(words[t - 2]) + words[t - 7] + small_sigma0(words[t - 15]) + words[t - 16];
    }
}

void compress_block_portable(std::uint32_t state[8], const unsigned char *block) {
    std::uint32_t words[64];
    schedule_words(block, words);
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int t = 0; t < 64; ++t) {
        const std::uint32_t t1 =
            h + big_sigma1(e) + choose(e, f, g) + round_constants[t] + words[t];
        const std::uint32_t t2 = big_sigma0(a) + majority(a, b, c);
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

void compress_portable(std::uint32_t state[8], const unsigned char *blocks, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        compress_block_portable(state, blocks + i * sha256_block_size);
    }
}

// -- the SHA extensions engine -----------------------------------------------------------
// The instructions keep the working variables in two registers, lanes high to low: A B E F
// and C D G H (registers below are named by their lanes, high to low). Two rounds turn
// (CDGH, ABEF) into (ABEF, new ABEF), so after four both registers are back in their roles.

#if defined(__x86_64__)
#define KV_SHA_TARGET [[gnu::target("sha,sse4.1,ssse3")]]

KV_SHA_TARGET void four_rounds(__m128i *abef, __m128i *cdgh, __m128i words, int group) {
    const __m128i constants =
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(round_constants + 4 * group));
    const __m128i sums = _mm_add_epi32(words, constants);
    *cdgh = _mm_sha256rnds2_epu32(*cdgh, *abef, sums);
    // The next two sums, moved to the low lanes that the instruction reads.
    *abef = _mm_sha256rnds2_epu32(*abef, *cdgh, _mm_shuffle_epi32(sums, 0x0e));
}

// W[t..t+3] from the sixteen words before them, oldest first, four to a register.
KV_SHA_TARGET __m128i next_words(__m128i oldest, __m128i older, __m128i newer, __m128i newest) {
    // W[t-16] + sigma0(W[t-15]), then + W[t-7], then + sigma1(W[t-2]).
    const __m128i partial = _mm_sha256msg1_epu32(oldest, older);
    const __m128i with_seventh = _mm_add_epi32(partial, _mm_alignr_epi8(newest, newer, 4));
    return _mm_sha256msg2_epu32(with_seventh, newest);
}

KV_SHA_TARGET __m128i load_block_words(const unsigned char *bytes) {
    const __m128i big_endian = _mm_set_epi64x(0x0c0d0e0f08090a0b, 0x0405060700010203);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes)), big_endian);
}

KV_SHA_TARGET void compress_block_extensions(__m128i *abef, __m128i *cdgh,
                                             const unsigned char *block) {
    __m128i words[4];
    for (int i = 0; i < 4; ++i) {
        words[i] = load_block_words(block + 16 * i);
    }
    const __m128i abef_before = *abef;
    const __m128i cdgh_before = *cdgh;
#pragma GCC unroll 16
    for (int group = 0; group < 16; ++group) {
        if (group >= 4) {
            words[group % 4] = next_words(words[group % 4], words[(group + 1) % 4],
                                          words[(group + 2) % 4], words[(group + 3) % 4]);
        }
        four_rounds(abef, cdgh, words[group % 4], group);
    }
    *abef = _mm_add_epi32(*abef, abef_before);
    *cdgh = _mm_add_epi32(*cdgh, cdgh_before);
}

KV_SHA_TARGET void compress_extensions(std::uint32_t state[8], const unsigned char *blocks,
                                       std::size_t count) {
    // state[0..3] is A B C D and state[4..7] E F G H, lanes low to high.
    const __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i *>(state));
    const __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i *>(state + 4));
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xb1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1b);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xf0);
    for (std::size_t i = 0; i < count; ++i) {
        compress_block_extensions(&abef, &cdgh, blocks + i * sha256_block_size);
    }
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1b);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xb1);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(state), _mm_blend_epi16(feba, dchg, 0xf0));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

// Asked of the processor itself: leaf 1 for SSSE3 and SSE4.1, leaf 7 for SHA.
bool processor_has_extensions() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid_max(0, nullptr) < 7) {
        return false;
    }
    __cpuid(1, eax, ebx, ecx, edx);
    const bool vector_ops = (ecx & bit_SSSE3) != 0 && (ecx & bit_SSE4_1) != 0;
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    return vector_ops && (ebx & bit_SHA) != 0;
}
#else
bool processor_has_extensions() {
    return false;
}
void compress_extensions(std::uint32_t *, const unsigned char *, std::size_t) {}
#endif

void compress(Sha256 *hash, const unsigned char *blocks, std::size_t count) {
    if (hash->engine == Sha256Engine::extensions) {
        compress_extensions(hash->state, blocks, count);
    } else {
        compress_portable(hash->state, blocks, count);
    }
}

// The engine sha256_best_engine found, kept in a plain atomic rather than a guarded local
// static, which would bring in the C++ runtime. Threads that race ask the processor the
// same question and store the same answer.
constexpr int engine_not_found = -1;
std::atomic<int> best_engine_found{engine_not_found};

void store_big_endian(std::uint64_t value, unsigned char *bytes, int size) {
    for (int i = size - 1; i >= 0; --i) {
        bytes[i] = static_cast<unsigned char>(value);
        value >>= 8;
    }
}

} // namespace

bool sha256_engine_available(Sha256Engine engine) {
    return engine == Sha256Engine::portable || sha256_best_engine() == Sha256Engine::extensions;
}

Sha256Engine sha256_best_engine() {
    const int found = best_engine_found.load(std::memory_order_relaxed);
    if (found != engine_not_found) {
        return static_cast<Sha256Engine>(found);
    }
    const Sha256Engine best =
        processor_has_extensions() ? Sha256Engine::extensions : Sha256Engine::portable;
    best_engine_found.store(static_cast<int>(best), std::memory_order_relaxed);
    return best;
}

void sha256_start(Sha256 *hash) {
    sha256_start_with(hash, sha256_best_engine());
}

void sha256_start_with(Sha256 *hash, Sha256Engine engine) {
    std::memcpy(hash->state, initial_state, sizeof hash->state);
    hash->pending_size = 0;
    hash->message_size = 0;
    hash->engine = engine;
}

void sha256_add(Sha256 *hash, const unsigned char *data, std::size_t size) {
    if (size == 0) {
        return;
    }
    hash->message_size += size;
    if (hash->pending_size > 0) {
        const std::size_t taken = std::min(size, sha256_block_size - hash->pending_size);
        std::memcpy(hash->pending + hash->pending_size, data, taken);
        hash->pending_size += taken;
        data += taken;
        size -= taken;
        if (hash->pending_size < sha256_block_size) {
            return;
        }
        compress(hash, hash->pending, 1);
        hash->pending_size = 0;
    }
    const std::size_t whole = size / sha256_block_size;
    compress(hash, data, whole);
    data += whole * sha256_block_size;
    size -= whole * sha256_block_size;
    std::memcpy(hash->pending, data, size);
    hash->pending_size = size;
}

void sha256_finish(Sha256 *hash, unsigned char digest[sha256_digest_size]) {
    // A one bit, zeros up to 8 bytes short of a block's end, and the length in bits.
    constexpr std::size_t length_size = 8;
    const std::uint64_t message_bits = hash->message_size * 8;
    unsigned char padding[2 * sha256_block_size] = {0x80};
    const std::size_t used = hash->pending_size + 1 + length_size;
    const std::size_t padding_size =
        (used <= sha256_block_size ? sha256_block_size : 2 * sha256_block_size) -
        hash->pending_size;
    store_big_endian(message_bits, padding + padding_size - length_size, length_size);
    sha256_add(hash, padding, padding_size);
    for (int i = 0; i < 8; ++i) {
        store_big_endian(hash->state[i], digest + 4 * i, 4);
    }
}
