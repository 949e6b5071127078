// The seal's SHA-256 from Nettle.
#include "platform/seal/seal_hash.h"

#include <nettle/sha2.h>

#include <new>

// Keeps Nettle's SHA-256 context inside the caller's own SealHash, so nothing is allocated; the
// build stops here if size or alignment would not fit.
static_assert(SHA256_DIGEST_SIZE == seal_hash_size);
static_assert(sizeof(sha256_ctx) <= sizeof(SealHash::state));
static_assert(alignof(sha256_ctx) <= alignof(SealHash));

namespace {

sha256_ctx *context_of(SealHash *hash) {
    return std::launder(reinterpret_cast<sha256_ctx *>(hash->state));
}

} // namespace

void seal_hash_start(SealHash *hash) {
    // Starts the context's lifetime in the raw bytes, which context_of relies on afterwards.
    sha256_init(new (hash->state) sha256_ctx);
}

void seal_hash_add(SealHash *hash, const unsigned char *bytes, std::size_t size) {
    sha256_update(context_of(hash), size, bytes);
}

void seal_hash_finish(SealHash *hash, unsigned char digest[seal_hash_size]) {
    sha256_digest(context_of(hash), seal_hash_size, digest);
}
