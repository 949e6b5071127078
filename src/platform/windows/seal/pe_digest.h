// The digest of a PE file for its seal, through the seal's SHA-256 (seal_hash.h): BCrypt's
// on Windows, Nettle's on the build machine that seals (internal to the seal).
#pragma once

#include "platform/seal/seal_hash.h"
#include "platform/windows/seal/pe_layout.h"

static_assert(seal_hash_size == pe_seal_digest_size);

// The digest of the PE file's bytes as the layout says (pe_seal_feed): 0, or -1 when the
// library failed, and the digest is then no digest at all.
int pe_seal_digest(const unsigned char *file, const PeSealLayout &layout,
                   unsigned char digest[pe_seal_digest_size]);

// Whether the hash's library did all it was asked; a library that cannot fail says true.
bool seal_hash_sound(const SealHash *hash);
