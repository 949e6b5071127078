// SHA-256 from Nettle, for the sealing tool on the build machine.
#include "platform/windows/seal/sha256.h"

#include <nettle/sha2.h>

namespace {

void feed(void *state, const unsigned char *bytes, std::size_t length) {
    sha256_update(static_cast<sha256_ctx *>(state), length, bytes);
}

} // namespace

int pe_seal_digest(const unsigned char *file, const PeSealLayout &layout,
                   unsigned char digest[pe_seal_digest_size]) {
    sha256_ctx context;
    sha256_init(&context);
    pe_seal_feed(file, layout, feed, &context);
    sha256_digest(&context, pe_seal_digest_size, digest);
    return 0;
}
