// The one place where the program's bytes meet Windows' UTF-16 (names, paths, console
// text). The bytes are UTF-8, and WTF-8 where UTF-16 holds what no UTF-8 can: an unpaired
// surrogate is written as the three bytes UTF-8 would give its code point. So every host
// name has bytes, and those bytes give back the very name.
#pragma once

#include <cstddef>

// The bytes of UTF-16 text into out (room bytes, no terminator written): their count, or
// -1 when they do not fit.
long wtf8_from_utf16(const wchar_t *text, std::size_t length, char *out, std::size_t room);

// The UTF-16 of WTF-8 bytes into out (room units, no terminator written): the count of
// units, or -1 when they do not fit or the bytes are not WTF-8: a byte that starts no
// sequence or a sequence cut short, an overlong form, a code point past U+10FFFF, or a
// surrogate pair written as two surrogates (which would make two byte strings of one
// name).
long utf16_from_wtf8(const char *bytes, std::size_t length, wchar_t *out, std::size_t room);

// How many bytes of a WTF-8 text of `length` bytes form whole sequences, so that text
// given in parts is never cut inside a character: length, or less when its last sequence
// is cut short.
std::size_t wtf8_whole_prefix(const char *bytes, std::size_t length);
