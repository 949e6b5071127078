// The seal's SHA-256 from Windows' BCrypt. A call the library refuses leaves the hash
// unsound (seal_hash_sound), so its digest is never taken for one.
#include "platform/seal/seal_hash.h"
#include "platform/windows/seal/pe_digest.h"

#include <new>

#include <windows.h>

#include <bcrypt.h>

namespace {

// Lives in the bytes of SealHash::state, so callers need not know BCrypt's types.
struct BcryptHash {
    BCRYPT_ALG_HANDLE algorithm;
    BCRYPT_HASH_HANDLE hash;
    bool sound;
};

static_assert(sizeof(BcryptHash) <= sizeof(SealHash::state));

BcryptHash *state_of(SealHash *hash) {
    return std::launder(reinterpret_cast<BcryptHash *>(hash->state));
}

} // namespace

void seal_hash_start(SealHash *hash) {
    // Starts unsound with null handles, so an early return leaves seal_hash_finish able to tell
    // what there is to release.
    auto *state = new (hash->state) BcryptHash{nullptr, nullptr, false};
    if (BCryptOpenAlgorithmProvider(&state->algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0) {
        state->algorithm = nullptr;
        return;
    }
    // The provider keeps the hash object itself.
    if (BCryptCreateHash(state->algorithm, &state->hash, nullptr, 0, nullptr, 0, 0) < 0) {
        state->hash = nullptr;
        return;
    }
    state->sound = true;
}

void seal_hash_add(SealHash *hash, const unsigned char *bytes, std::size_t size) {
    BcryptHash *state = state_of(hash);
    while (state->sound && size > 0) {
        // BCrypt takes a 32-bit length, so longer input goes in parts of at most 1 GiB. The first
        // failure ends the loop.
        const ULONG part = size > 0x40000000 ? 0x40000000 : static_cast<ULONG>(size);
        state->sound = BCryptHashData(state->hash, const_cast<PUCHAR>(bytes), part, 0) >= 0;
        bytes += part;
        size -= part;
    }
}

void seal_hash_finish(SealHash *hash, unsigned char digest[seal_hash_size]) {
    BcryptHash *state = state_of(hash);
    if (state->sound) {
        state->sound = BCryptFinishHash(state->hash, digest, seal_hash_size, 0) >= 0;
    }
    // Released even when the hash is unsound, and the hash before its provider. Each start
    // therefore needs a finish, or the handles stay open.
    if (state->hash != nullptr) {
        BCryptDestroyHash(state->hash);
    }
    if (state->algorithm != nullptr) {
        BCryptCloseAlgorithmProvider(state->algorithm, 0);
    }
    // Only the handles are cleared; sound keeps its value for seal_hash_sound, which is asked
    // after this.
    state->hash = nullptr;
    state->algorithm = nullptr;
}

bool seal_hash_sound(const SealHash *hash) {
    return std::launder(reinterpret_cast<const BcryptHash *>(hash->state))->sound;
}
