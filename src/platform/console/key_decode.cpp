// Terminal input as PC key codes (xterm, VT, rxvt and the Linux console).
//
// Every sequence a terminal sends is read to its end: one that names a PC key gives it,
// any other (a mouse, focus or paste report, a reply, a string) is dropped whole, since
// handing on its bytes would answer a prompt with letters nobody typed, however a slow
// link splits it in time. Esc and a printable byte that came in one read are Alt with
// that key, as terminals send it, unless the byte introduces a sequence ([ O ] P X ^ _);
// Esc with nothing after it at once is the Esc key, and a byte read after it is its own
// key, unless it is one of those. The 8-bit controls count only where they cannot be part
// of a UTF-8 character.
#include "platform/console/key_decode.h"
#include "platform/console/key_decode_parts.h"

using namespace key_parts;

namespace {

constexpr unsigned char c1_dcs = 0x90;
constexpr unsigned char c1_sos = 0x98;
constexpr unsigned char c1_csi = 0x9B;
constexpr unsigned char c1_osc = 0x9D;
constexpr unsigned char c1_pm = 0x9E;
constexpr unsigned char c1_apc = 0x9F;
constexpr unsigned char c1_ss3 = 0x8F;

enum SequenceKind { sequence_control, sequence_single_shift, sequence_string, sequence_none };

SequenceKind kind_after_escape(unsigned char byte) {
    switch (byte) {
    case '[':
        return sequence_control;
    case 'O':
        return sequence_single_shift;
    case ']':
    case 'P':
    case 'X':
    case '^':
    case '_':
        return sequence_string;
    default:
        return sequence_none;
    }
}

SequenceKind kind_of_c1(unsigned char byte) {
    switch (byte) {
    case c1_csi:
        return sequence_control;
    case c1_ss3:
        return sequence_single_shift;
    case c1_dcs:
    case c1_sos:
    case c1_osc:
    case c1_pm:
    case c1_apc:
        return sequence_string;
    default:
        return sequence_none;
    }
}

KeyDecoded decode_sequence(KeyDecoder *decoder, KeyBytes input, SequenceKind kind,
                           Introducer introducer, KeyFollow follow) {
    switch (kind) {
    case sequence_control:
        return decode_control_sequence(decoder, input, introducer, follow);
    case sequence_single_shift:
        return decode_single_shift(input, introducer, follow);
    case sequence_string:
        return decode_string(decoder, input, introducer, follow);
    case sequence_none:
        break;
    }
    return broken_off(input, introducer);
}

KeyDecoded decode_escape(KeyDecoder *decoder, KeyBytes input, KeyFollow follow) {
    if (input.count == 1) {
        if (follow == key_more_may_follow) {
            return need_more(key_wait_moment);
        }
        decoder->escape_given = true;
        return plain(escape_code);
    }
    Introducer introducer{introduced_by_escape, 2};
    return decode_sequence(decoder, input, kind_after_escape(input.bytes[1]), introducer, follow);
}

// A raw 8-bit control: the introducer of a sequence, or a byte like any other.
KeyDecoded decode_c1(KeyDecoder *decoder, KeyBytes input, KeyFollow follow) {
    SequenceKind kind = kind_of_c1(input.bytes[0]);
    if (kind == sequence_none) {
        return plain(input.bytes[0]);
    }
    return decode_sequence(decoder, input, kind, {introduced_by_c1, 1}, follow);
}

// A UTF-8 character: its bytes are keys as they are, and none of its continuation bytes
// can pass for an 8-bit control. U+0080 to U+009F are those controls in UTF-8 form.
KeyDecoded decode_utf8(KeyDecoder *decoder, KeyBytes input, KeyFollow follow) {
    const unsigned char *bytes = input.bytes;
    unsigned char lead = bytes[0];
    if (lead == utf8_c1_lead && input.count > 1 && bytes[1] >= 0x80 && bytes[1] <= 0x9F) {
        SequenceKind kind = kind_of_c1(bytes[1]);
        if (kind != sequence_none) {
            return decode_sequence(decoder, input, kind, {introduced_by_c1, 2}, follow);
        }
    }
    std::size_t length = 1 + static_cast<std::size_t>(continuations_after(lead));
    for (std::size_t i = 1; i < length; ++i) {
        if (i == input.count) {
            if (follow == key_more_may_follow) {
                return need_more(key_wait_moment);
            }
            // The rest of the character, when it comes, is text; after C2 only the 8-bit
            // controls' own form could follow.
            decoder->text_left = lead == utf8_c1_lead ? 0 : static_cast<int>(length - 1);
            return plain(lead);
        }
        if (!is_continuation(bytes[i])) {
            return plain(lead);
        }
    }
    return typed_text(length, lead);
}

} // namespace

namespace key_parts {

KeyDecoded broken_off(KeyBytes input, Introducer introducer) {
    if (introducer.form != introduced_by_escape ||
        kind_after_escape(input.bytes[1]) != sequence_none) {
        return dropped(introducer.body);
    }
    unsigned char next = input.bytes[1];
    if (input.same_read < 2 || !is_printable(next)) {
        return plain(escape_code);
    }
    int scan = scan_for_alt(next);
    return scan == scan_none ? dropped(2) : extended(2, scan);
}

} // namespace key_parts

namespace {

// The byte after an Esc given as a key: an introducer begins a sequence; anything else is
// read as ever. The mark stays while the sequence asks for more.
bool begins_after_escape(KeyDecoder *decoder, KeyBytes input, KeyFollow follow,
                         KeyDecoded *key) {
    const SequenceKind kind = kind_after_escape(input.bytes[0]);
    if (kind == sequence_none) {
        decoder->escape_given = false;
        return false;
    }
    *key = decode_sequence(decoder, input, kind, {introduced_after_escape, 1}, follow);
    if (key->status != key_need_more) {
        decoder->escape_given = false;
    }
    return true;
}

} // namespace

KeyDecoded key_decode(KeyDecoder *decoder, KeyBytes input, KeyFollow follow) {
    if (decoder->open == key_open_string) {
        return continue_string(decoder, input, follow);
    }
    if (decoder->open == key_open_control) {
        return continue_control_sequence(decoder, input, follow);
    }
    if (decoder->open == key_open_paste) {
        return continue_paste(decoder, input, follow);
    }
    unsigned char first = input.bytes[0];
    KeyDecoded key;
    if (decoder->escape_given && begins_after_escape(decoder, input, follow, &key)) {
        return key;
    }
    if (decoder->text_left > 0) {
        if (is_continuation(first)) {
            --decoder->text_left;
            return plain(first);
        }
        decoder->text_left = 0;
    }
    if (first == escape) {
        return decode_escape(decoder, input, follow);
    }
    if (first >= 0x80 && first <= 0x9F) {
        return decode_c1(decoder, input, follow);
    }
    if (continuations_after(first) > 0) {
        return decode_utf8(decoder, input, follow);
    }
    return plain(first);
}

void key_decode_give_up(KeyDecoder *decoder) {
    decoder->open = key_open_none;
    decoder->utf8_left = 0;
}

int key_wait_ms(KeyWait wait) {
    switch (wait) {
    case key_wait_moment:
        return 50;
    case key_wait_string:
        return 2000;
    case key_wait_always:
        break;
    }
    return -1;
}

KeyWait key_wait_of_open(const KeyDecoder *decoder) {
    return decoder->open == key_open_control ? key_wait_always : key_wait_string;
}
