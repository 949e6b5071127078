// SHA-256 as FIPS 180-4 defines it, with the block compression done either in plain C++ or
// by the x86-64 SHA extensions (SHA-NI).
#include "platform/seal/seal_sha256.h"

#include <atomic>
#include <bit>
#include <cstring>

// The C library's own record of the processor's features; its header spells C's _Bool,
// which GCC takes in C++ and clang does not.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) &&                             \
    __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#define KV_CPU_FEATURES_KNOWN 1
#elif defined(__x86_64__)
#include <cpuid.h>
#endif

#include "platform/seal/seal_sha256_rounds.h"
#include "platform/seal/seal_whole_units.h"

namespace {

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
            h + big_sigma1(e) + choose(e, f, g) + sha256_rounds::round_constants[t] + words[t];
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

#if defined(__x86_64__)
using sha256_rounds::four_rounds;
using sha256_rounds::load_block_words;
using sha256_rounds::next_words;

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
    __m128i abef;
    __m128i cdgh;
    sha256_rounds::load_state(state, &abef, &cdgh);
    for (std::size_t i = 0; i < count; ++i) {
        compress_block_extensions(&abef, &cdgh, blocks + i * sha256_block_size);
    }
    sha256_rounds::store_state(abef, cdgh, state);
}

#if defined(KV_CPU_FEATURES_KNOWN)
// What the C library found when it started: each cpuid traps to the hypervisor on a
// virtual machine, about 1.5 us apiece, and the C library has asked them all already.
bool processor_has_extensions() {
    return CPU_FEATURE_ACTIVE(SSSE3) && CPU_FEATURE_ACTIVE(SSE4_1) && CPU_FEATURE_ACTIVE(SHA);
}
#else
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
#endif
#else
bool processor_has_extensions() {
    return false;
}
void compress_extensions(std::uint32_t *, const unsigned char *, std::size_t) {}
#endif

void compress(Sha256 *hash, const unsigned char *blocks, std::size_t count) {
    sha256_compress(hash->engine, hash->state, blocks, count);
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

void sha256_compress(Sha256Engine engine, std::uint32_t state[8], const unsigned char *blocks,
                     std::size_t count) {
    if (engine == Sha256Engine::extensions) {
        compress_extensions(state, blocks, count);
    } else {
        compress_portable(state, blocks, count);
    }
}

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
    seal_add_in_whole_units(hash->pending, &hash->pending_size, data, size,
                            [hash](const unsigned char *blocks, std::size_t count) {
                                compress(hash, blocks, count);
                            });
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
