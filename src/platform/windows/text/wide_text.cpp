/*
 * Converts between 16-bit units and sequences of one to four bytes, letting unpaired surrogates
 * through both ways. wtf8_from_utf16 joins a surrogate pair into one code point before encode,
 * while utf16_from_wtf8 has decode check each sequence and splits points from 0x10000 up into
 * pairs again. wtf8_whole_prefix shares sequence_length with decode but looks only at the end of
 * the text. No state is kept between calls, and a conversion that answers -1 may already have
 * written part of its output.
 */
#include "platform/windows/text/wide_text.h"

#include <cstdint>

namespace {

constexpr std::uint32_t high_surrogate_first = 0xD800;
constexpr std::uint32_t low_surrogate_first = 0xDC00;
constexpr std::uint32_t surrogate_end = 0xE000;
constexpr std::uint32_t last_code_point = 0x10FFFF;

bool is_high_surrogate(std::uint32_t unit) {
    return unit >= high_surrogate_first && unit < low_surrogate_first;
}
bool is_low_surrogate(std::uint32_t unit) {
    return unit >= low_surrogate_first && unit < surrogate_end;
}

// The bytes of one code point (a lone surrogate included) into out: their count.
int encode(std::uint32_t point, unsigned char out[4]) {
    if (point < 0x80) {
        out[0] = static_cast<unsigned char>(point);
        return 1;
    }
    if (point < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | (point >> 6));
        out[1] = static_cast<unsigned char>(0x80 | (point & 0x3F));
        return 2;
    }
    if (point < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | (point >> 12));
        out[1] = static_cast<unsigned char>(0x80 | ((point >> 6) & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (point & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | (point >> 18));
    out[1] = static_cast<unsigned char>(0x80 | ((point >> 12) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | ((point >> 6) & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (point & 0x3F));
    return 4;
}

// The length of the sequence a lead byte starts, and the least code point of that length,
// which keeps overlong forms out; 0 for a byte that starts none.
int sequence_length(unsigned char lead, std::uint32_t *least) {
    if (lead < 0x80) {
        *least = 0;
        return 1;
    }
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of points below
    // 0x80.
    if (lead >= 0xC2 && lead < 0xE0) {
        *least = 0x80;
        return 2;
    }
    if (lead >= 0xE0 && lead < 0xF0) {
        *least = 0x800;
        return 3;
    }
    if (lead >= 0xF0 && lead < 0xF5) {
        *least = 0x10000;
        return 4;
    }
    return 0;
}

// One code point from the bytes: its sequence's length, or 0 when they start none.
int decode(const unsigned char *bytes, std::size_t available, std::uint32_t *point) {
    std::uint32_t least = 0;
    const int length = sequence_length(bytes[0], &least);
    // The length is checked before any continuation byte is read, so a sequence cut short never
    // reads past the end.
    if (length == 0 || static_cast<std::size_t>(length) > available) {
        return 0;
    }
    // The mask drops the lead byte's length bits: 0x1F, 0x0F or 0x07 for two, three or four bytes.
    // E2 82 AC gives 2, then 0x82, then 0x20AC.
    std::uint32_t value = length == 1 ? bytes[0] : bytes[0] & (0x7Fu >> length);
    for (int i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (bytes[i] & 0x3Fu);
    }
    // Surrogates pass here on purpose: ED A0 80 decodes to 0xD800. E0 80 80 fails as below 0x800,
    // F4 90 80 80 as 0x110000.
    if (value < least || value > last_code_point) {
        return 0;
    }
    *point = value;
    return length;
}

} // namespace

long wtf8_from_utf16(const wchar_t *text, std::size_t length, char *out, std::size_t room) {
    std::size_t used = 0;
    for (std::size_t at = 0; at < length; ++at) {
        std::uint32_t point = static_cast<std::uint16_t>(text[at]);
        if (is_high_surrogate(point) && at + 1 < length &&
            is_low_surrogate(static_cast<std::uint16_t>(text[at + 1]))) {
            const std::uint32_t low = static_cast<std::uint16_t>(text[++at]);
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. A surrogate without its partner keeps its own value and becomes three
            // bytes.
            point = 0x10000 + ((point - high_surrogate_first) << 10) + (low - low_surrogate_first);
        }
        unsigned char bytes[4];
        const int count = encode(point, bytes);
        // used never exceeds room, so the subtraction cannot wrap; used + count is not needed.
        if (room - used < static_cast<std::size_t>(count)) {
            return -1;
        }
        for (int i = 0; i < count; ++i) {
            out[used++] = static_cast<char>(bytes[i]);
        }
    }
    return static_cast<long>(used);
}

long utf16_from_wtf8(const char *bytes, std::size_t length, wchar_t *out, std::size_t room) {
    const auto *text = reinterpret_cast<const unsigned char *>(bytes);
    std::size_t used = 0;
    bool after_high_surrogate = false;
    for (std::size_t at = 0; at < length;) {
        std::uint32_t point = 0;
        const int count = decode(text + at, length - at, &point);
        // Only a low surrogate directly after a high one is refused; either alone, or a low before
        // a high, is accepted.
        if (count == 0 || (after_high_surrogate && is_low_surrogate(point))) {
            return -1;
        }
        after_high_surrogate = is_high_surrogate(point);
        at += static_cast<std::size_t>(count);
        if (point >= 0x10000) {
            if (room - used < 2) {
                return -1;
            }
            point -= 0x10000;
            out[used++] = static_cast<wchar_t>(high_surrogate_first + (point >> 10));
            out[used++] = static_cast<wchar_t>(low_surrogate_first + (point & 0x3FF));
        } else {
            if (room == used) {
                return -1;
            }
            out[used++] = static_cast<wchar_t>(point);
        }
    }
    return static_cast<long>(used);
}

std::size_t wtf8_whole_prefix(const char *bytes, std::size_t length) {
    // A sequence is at most four bytes: only the last three can begin one cut short.
    const auto *text = reinterpret_cast<const unsigned char *>(bytes);
    // For 'a' E2 82 the walk back skips 82 and finds E2 at back 2; it needs three bytes, so the
    // answer is 1.
    for (std::size_t back = 1; back <= 3 && back <= length; ++back) {
        const unsigned char byte = text[length - back];
        if ((byte & 0xC0) == 0x80) {
            continue;
        }
        std::uint32_t least = 0;
        const int needed = sequence_length(byte, &least);
        // A byte that starts no sequence needs 0, so the text counts as whole and the bad byte is
        // left for utf16_from_wtf8 to refuse.
        return static_cast<std::size_t>(needed) > back ? length - back : length;
    }
    return length;
}
