// Control strings (OSC, DCS, SOS, PM, APC): replies and reports a terminal sends, such as
// a colour or a title, whose bodies hold letters. Each is dropped up to its end: BEL, ST
// (ESC \, or the 8-bit ST, raw or as UTF-8, where it cannot be part of a character of the
// body), CAN or SUB, an Esc that begins something else, or 2 s with no byte. A body longer than the bytes
// held at once is dropped as it comes.
#include "platform/console/key_decode_parts.h"

namespace key_parts {

namespace {

constexpr unsigned char bell = 0x07;
constexpr unsigned char cancel = 0x18;
constexpr unsigned char substitute = 0x1A;
constexpr unsigned char string_terminator = 0x9C;

KeyDecoded string_ends(KeyDecoder *decoder, KeyBytes input, std::size_t length,
                       KeyFollow follow) {
    decoder->open = key_open_none;
    // Nothing of it left before an Esc that begins something else: read that afresh.
    return length > 0 ? dropped(length) : key_decode(decoder, input, follow);
}

// Where the body from `from` ends, past its terminator; 0 when it does not end in the
// bytes given, with *kept set to where undecided bytes (an Esc or a UTF-8 lead that a
// terminator may follow) begin.
std::size_t body_end(KeyDecoder *decoder, KeyBytes input, std::size_t from, std::size_t *kept,
                     bool *ends_before_escape) {
    const unsigned char *bytes = input.bytes;
    int owed = decoder->utf8_left;
    *ends_before_escape = false;
    std::size_t i = from;
    for (; i < input.count; ++i) {
        unsigned char byte = bytes[i];
        if (owed > 0 && is_continuation(byte)) {
            --owed;
            continue;
        }
        owed = 0;
        if (byte == bell || byte == cancel || byte == substitute || byte == string_terminator) {
            return i + 1;
        }
        bool last = i + 1 == input.count;
        if (byte == escape || byte == utf8_c1_lead) {
            if (last) {
                break;
            }
            if (byte == escape) {
                if (bytes[i + 1] == '\\') {
                    return i + 2;
                }
                *ends_before_escape = true;
                return i;
            }
            if (bytes[i + 1] == string_terminator) {
                return i + 2;
            }
        }
        owed = continuations_after(byte);
    }
    decoder->utf8_left = owed;
    *kept = i;
    return 0;
}

KeyDecoded drop_body(KeyDecoder *decoder, KeyBytes input, std::size_t from, KeyFollow follow) {
    std::size_t kept = 0;
    bool ends_before_escape = false;
    std::size_t end = body_end(decoder, input, from, &kept, &ends_before_escape);
    if (end > 0 || ends_before_escape) {
        return string_ends(decoder, input, end, follow);
    }
    decoder->open = key_open_string;
    if (kept > 0) {
        return dropped(kept);
    }
    // Only an Esc or a UTF-8 lead is left, and it may begin the terminator.
    if (follow == key_more_may_follow) {
        return need_more(key_wait_string);
    }
    if (input.bytes[0] == escape) {
        return string_ends(decoder, input, 0, follow);
    }
    decoder->open = key_open_none;
    return dropped(1);
}

} // namespace

KeyDecoded decode_string(KeyDecoder *decoder, KeyBytes input, Introducer introducer,
                         KeyFollow follow) {
    if (introducer.body == input.count) {
        // Nothing of a body yet: the string may still come, or end by silence.
        return follow == key_more_may_follow ? need_more(key_wait_string) : dropped(input.count);
    }
    decoder->utf8_left = 0;
    return drop_body(decoder, input, introducer.body, follow);
}

KeyDecoded continue_string(KeyDecoder *decoder, KeyBytes input, KeyFollow follow) {
    return drop_body(decoder, input, 0, follow);
}

} // namespace key_parts
