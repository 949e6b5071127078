// A paste, as a terminal with bracketed paste marks it: everything between ESC [ 200 ~
// and ESC [ 201 ~ is dropped, so pasted text answers nothing. A paste whose end never
// comes ends after the silence that ends a string.
#include "platform/console/key_decode_parts.h"

namespace key_parts {

namespace {

constexpr unsigned char paste_end[] = {escape, '[', '2', '0', '1', '~'};
constexpr std::size_t paste_end_length = sizeof paste_end;

// How many bytes of the end marker stand from `at`, up to the bytes given.
std::size_t marker_bytes_at(KeyBytes input, std::size_t at) {
    std::size_t matched = 0;
    while (matched < paste_end_length && at + matched < input.count &&
           input.bytes[at + matched] == paste_end[matched]) {
        ++matched;
    }
    return matched;
}

} // namespace

KeyDecoded continue_paste(KeyDecoder *decoder, KeyBytes input, KeyFollow follow) {
    for (std::size_t at = 0; at < input.count; ++at) {
        if (input.bytes[at] != escape) {
            continue;
        }
        const std::size_t matched = marker_bytes_at(input, at);
        if (matched == paste_end_length) {
            decoder->open = key_open_none;
            return dropped(at + matched);
        }
        if (at + matched < input.count) {
            continue;
        }
        // The bytes given end in what may be the start of the end marker.
        if (at > 0) {
            return dropped(at);
        }
        if (follow == key_more_may_follow) {
            return need_more(key_wait_string);
        }
        decoder->open = key_open_none;
        return dropped(input.count);
    }
    return dropped(input.count);
}

} // namespace key_parts
