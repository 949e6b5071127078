// The DOS name of a host directory entry: a function of the host name alone, so it stays
// the same while the entry's siblings come and go. No I/O here.
#pragma once

#include <cstddef>

// Room for a DOS name: 8 + '.' + 3 and the terminator.
constexpr std::size_t dos_name_room = 13;

enum DosNameKind : int {
    dos_name_plain = 0, // the host name, a-z upper-cased, is a valid 8.3 name, no device's
    dos_name_alias = 1, // STE~WXYZ.EXT made from the host name
};

// Writes the DOS name of the host name (length bytes, no NUL needed) into out and says
// which kind it is.
int dos_name_of(const char *host_name, std::size_t length, char out[dos_name_room]);

// Whether a byte may stand in a DOS name, high bytes aside (they depend on the whole name).
int dos_name_char_legal(unsigned char byte);

// Whether the bytes are valid UTF-8 holding no character a terminal could take as a
// control or that reorders text.
int dos_name_utf8_clean(const char *text, std::size_t length);

// Whether text (NUL-terminated, upper case expected) is a valid 8.3 name on its own terms:
// 1-8 legal characters, then optionally '.' and 1-3 more.
int dos_name_valid(const char *text);

// The 32-bit FNV-1a hash of the bytes.
unsigned dos_name_hash(const char *bytes, std::size_t length);
