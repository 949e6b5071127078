// The DOS name of a host directory entry: a function of the host name alone, so it stays
// the same while the entry's siblings come and go. No I/O here.
#pragma once

#include <cstddef>

#include "platform/dos_listing.h"

enum NameKind : int {
    name_plain = 0, // the host name, a-z upper-cased, is a valid 8.3 name, no device's
    name_alias = 1, // STE~WXYZ.EXT made from the host name
};

// Writes the DOS name of the host name (length bytes, no NUL needed) into out, with its
// NUL and nothing after it, and says which kind it is.
NameKind host_dos_name(const char *host_name, std::size_t length, char out[dos_name_room]);

// Whether a byte may stand in a DOS name, high bytes aside (they depend on the whole name).
bool name_char_legal(unsigned char byte);

// Whether text (NUL-terminated, upper case expected) is a valid 8.3 name on its own terms:
// 1-8 legal characters, then optionally '.' and 1-3 more.
bool name_valid_8_3(const char *text);

// The 32-bit FNV-1a hash of the bytes.
unsigned name_hash(const char *bytes, std::size_t length);
