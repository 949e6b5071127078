// The DOS name of a host directory entry: its real short name where the file system keeps
// one (resolve/short_names.h reads it), else a function of the host name alone; either way
// it stays the same while the entry's siblings come and go. No I/O here.
#pragma once

#include <cstddef>

#include "platform/dos_listing.h"

enum NameKind : int {
    name_plain = 0, // the host name, a-z upper-cased, is a valid 8.3 name, no device's
    name_alias = 1, // STE~WXYZ.EXT made from the host name
    name_short = 2, // the short name the file system keeps for the entry
};

// Writes the DOS name of the host name (length bytes, no NUL needed) into out, with its
// NUL and nothing after it, and says which kind it is.
NameKind host_dos_name(const char *host_name, std::size_t length, char out[dos_name_room]);

// The DOS name a short name kept by the file system gives (length bytes, as it keeps them):
// its bytes with a-z upper-cased, into out with its NUL. False, and the host name's own DOS
// name holds, when they are no valid 8.3 name or name a device, behind which the file would
// hide.
bool short_dos_name(const char *short_name, std::size_t length, char out[dos_name_room]);

// Whether a byte may stand in a DOS name, high bytes aside (they depend on the whole name).
bool name_char_legal(unsigned char byte);

// Whether text (NUL-terminated, upper case expected) is a valid 8.3 name on its own terms:
// 1-8 legal characters, then optionally '.' and 1-3 more.
bool name_valid_8_3(const char *text);

// The 32-bit FNV-1a hash of the bytes.
unsigned name_hash(const char *bytes, std::size_t length);
