// Finding a name's end a word at a time, in the listing's and the reader's little-endian
// records.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// The index of the first zero byte among the eight of a little-endian word, or 8 when
// there is none. The usual test marks every zero byte's high bit, and may mark bytes above
// a zero by its borrow, never below it: the lowest mark is the first zero.
inline std::size_t first_zero_byte(std::uint64_t word) {
    const std::uint64_t zeros = (word - 0x0101010101010101u) & ~word & 0x8080808080808080u;
    return zeros == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(zeros) / 8);
}
