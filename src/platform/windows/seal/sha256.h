// SHA-256 as the seal takes it, from the system's own library: BCrypt on Windows, Nettle
// on the build machine that seals (internal to the seal).
#pragma once

#include <cstddef>

#include "platform/windows/seal/pe_layout.h"

// The digest of the PE file's bytes as the layout says (pe_seal_feed): 0, or -1 when the
// library refuses.
int pe_seal_digest(const unsigned char *file, const PeSealLayout &layout,
                   unsigned char digest[pe_seal_digest_size]);
