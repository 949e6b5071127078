/*
 * Computes the seal's digest by letting pe_seal_feed push the file's stretches through add_to_hash
 * into one running hash.
 */
#include "platform/windows/seal/pe_digest.h"

namespace {

void add_to_hash(void *state, const unsigned char *bytes, std::size_t length) {
    seal_hash_add(static_cast<SealHash *>(state), bytes, length);
}

} // namespace

int pe_seal_digest(const unsigned char *file, const PeSealLayout &layout,
                   unsigned char digest[pe_seal_digest_size]) {
    SealHash hash;
    seal_hash_start(&hash);
    pe_seal_feed(file, layout, add_to_hash, &hash);
    seal_hash_finish(&hash, digest);
    // Asked after finishing, since that step can fail too.
    return seal_hash_sound(&hash) ? 0 : -1;
}
