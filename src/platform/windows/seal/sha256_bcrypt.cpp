// SHA-256 from Windows' BCrypt.
#include "platform/windows/seal/sha256.h"

#include <windows.h>

#include <bcrypt.h>

namespace {

// pe_seal_feed hands this back to feed as its untyped state. feed returns nothing, so a refused
// part is kept in failed, which stops further hashing and is read before the digest is finished.
struct Hashing {
    BCRYPT_HASH_HANDLE hash;
    bool failed;
};

void feed(void *state, const unsigned char *bytes, std::size_t length) {
    auto *hashing = static_cast<Hashing *>(state);
    while (!hashing->failed && length > 0) {
        // BCryptHashData takes a ULONG length, so longer runs go in parts: 0x90000000 bytes are
        // hashed as 0x40000000, 0x40000000 and 0x10000000.
        const ULONG part = length > 0x40000000 ? 0x40000000 : static_cast<ULONG>(length);
        hashing->failed =
            BCryptHashData(hashing->hash, const_cast<PUCHAR>(bytes), part, 0) < 0;
        bytes += part;
        length -= part;
    }
}

} // namespace

int pe_seal_digest(const unsigned char *file, const PeSealLayout &layout,
                   unsigned char digest[pe_seal_digest_size]) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0) {
        return -1;
    }
    Hashing hashing = {nullptr, false};
    int result = -1;
    if (BCryptCreateHash(algorithm, &hashing.hash, nullptr, 0, nullptr, 0, 0) >= 0) {
        pe_seal_feed(file, layout, feed, &hashing);
        if (!hashing.failed &&
            BCryptFinishHash(hashing.hash, digest, pe_seal_digest_size, 0) >= 0) {
            result = 0;
        }
        // The hash belongs to the provider, so it is destroyed first, on failure too.
        BCryptDestroyHash(hashing.hash);
    }
    BCryptCloseAlgorithmProvider(algorithm, 0);
    return result;
}
