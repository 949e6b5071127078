// Control sequences (CSI and SS3) and the mouse reports that ride on CSI: each is read to
// its final byte, or past its payload, with no time limit, and either names a PC key or is
// dropped whole, so that no byte of one is ever a key. The modifiers a terminal adds are read past: Ctrl-Up
// is Up.
#include "platform/console/key_decode_parts.h"

namespace key_parts {

namespace {

constexpr int largest_parameter = 9999;

// The parameters of a CSI sequence, as far as keys need them.
struct CsiParameters {
    int first;   // -1 when absent
    int count;   // how many were given
    bool marked; // a '<', '=', '>' or '?' marks a report, not a key
};

CsiParameters read_parameters(const unsigned char *bytes, std::size_t from, std::size_t to) {
    CsiParameters parameters{-1, 0, false};
    int index = 0;
    for (std::size_t i = from; i < to; ++i) {
        unsigned char byte = bytes[i];
        if (byte >= '0' && byte <= '9') {
            if (index == 0) {
                int value = parameters.first < 0 ? 0 : parameters.first;
                value = value * 10 + (byte - '0');
                parameters.first = value > largest_parameter ? largest_parameter : value;
            }
            parameters.count = index + 1;
        } else if (byte == ';' || byte == ':') {
            ++index;
            parameters.count = index + 1;
        } else {
            parameters.marked = true;
        }
    }
    return parameters;
}

KeyDecoded csi_key(const CsiParameters &parameters, unsigned char final, std::size_t length,
                   bool has_intermediate) {
    if (parameters.marked || has_intermediate) {
        return dropped(length);
    }
    int scan = scan_none;
    if (final == '~') {
        scan = scan_for_tilde(parameters.first);
    } else if (final == 'R' && parameters.count > 0) {
        // ESC [ row ; column R is a cursor report that came too late; never a key.
        scan = scan_none;
    } else if (parameters.first <= 1) {
        scan = scan_for_letter(final);
    }
    return scan == scan_none ? dropped(length) : extended(length, scan);
}

KeyDecoded unfinished(KeyBytes input, Introducer introducer, KeyFollow follow) {
    if (follow == key_more_may_follow) {
        return need_more(key_wait_always);
    }
    return broken_off(input, introducer);
}

// The characters that follow a mouse report with no parameters: X10 ESC [ M b x y, and
// the highlight reports ESC [ t x y and ESC [ T x1 y1 x2 y2 x y; 0 for any other final.
int mouse_payload(unsigned char final) {
    switch (final) {
    case 'M':
        return 3;
    case 't':
        return 2;
    case 'T':
        return 6;
    default:
        return 0;
    }
}

// The payload's characters from `from`: bytes as they are, or, in the UTF-8 form of the
// report (mode 1005), a lead byte and its continuation byte as one.
KeyDecoded mouse_report(KeyBytes input, std::size_t from, int characters, KeyFollow follow) {
    std::size_t at = from;
    for (int taken = 0; taken < characters; ++taken) {
        if (at >= input.count) {
            return follow == key_more_may_follow ? need_more(key_wait_always) : dropped(input.count);
        }
        bool two_byte_lead = continuations_after(input.bytes[at]) == 1;
        ++at;
        if (!two_byte_lead) {
            continue;
        }
        if (at == input.count && follow == key_more_may_follow) {
            return need_more(key_wait_always);
        }
        if (at < input.count && is_continuation(input.bytes[at])) {
            ++at;
        }
    }
    return dropped(at);
}

// ESC [ [ letter: the Linux console's F1 to F5.
KeyDecoded linux_function_key(KeyBytes input, Introducer introducer, KeyFollow follow) {
    std::size_t at = introducer.body + 1;
    if (at >= input.count) {
        return unfinished(input, introducer, follow);
    }
    unsigned char letter = input.bytes[at];
    int scan = scan_for_linux_function(letter);
    if (scan != scan_none) {
        return extended(at + 1, scan);
    }
    return is_final(letter) ? dropped(at + 1) : broken_off(input, introducer);
}

} // namespace

KeyDecoded decode_control_sequence(KeyDecoder *decoder, KeyBytes input, Introducer introducer,
                                   KeyFollow follow) {
    const unsigned char *bytes = input.bytes;
    std::size_t i = introducer.body;
    if (i < input.count && bytes[i] == '[') {
        return linux_function_key(input, introducer, follow);
    }
    while (i < input.count && is_parameter(bytes[i])) {
        ++i;
    }
    std::size_t parameters_end = i;
    while (i < input.count && is_intermediate(bytes[i])) {
        ++i;
    }
    if (i == input.count) {
        if (input.count >= longest_sequence) {
            decoder->open = key_open_control;
            return dropped(input.count);
        }
        return unfinished(input, introducer, follow);
    }
    if (!is_final(bytes[i])) {
        return broken_off(input, introducer);
    }
    int payload = i == introducer.body ? mouse_payload(bytes[i]) : 0;
    if (payload > 0) {
        return mouse_report(input, i + 1, payload, follow);
    }
    CsiParameters parameters = read_parameters(bytes, introducer.body, parameters_end);
    if (bytes[i] == '~' && parameters.first == 200 && parameters.count == 1 &&
        !parameters.marked && i == parameters_end) {
        decoder->open = key_open_paste; // pasted text follows, up to ESC [ 201 ~
        return dropped(i + 1);
    }
    return csi_key(parameters, bytes[i], i + 1, i > parameters_end);
}

// SS3 and its one byte. Some terminals put a modifier digit between for a key, as in
// ESC O 5 A; a digit followed by anything else was the one byte.
KeyDecoded decode_single_shift(KeyBytes input, Introducer introducer, KeyFollow follow) {
    std::size_t at = introducer.body;
    if (at == input.count) {
        return unfinished(input, introducer, follow);
    }
    unsigned char shifted = input.bytes[at];
    if (!is_printable(shifted)) {
        return broken_off(input, introducer);
    }
    if (shifted >= '1' && shifted <= '9') {
        if (at + 1 == input.count && follow == key_more_may_follow) {
            return need_more(key_wait_always);
        }
        int scan = at + 1 < input.count ? scan_for_letter(input.bytes[at + 1]) : scan_none;
        if (scan != scan_none) {
            return extended(at + 2, scan);
        }
    }
    int scan = scan_for_letter(shifted);
    return scan == scan_none ? dropped(at + 1) : extended(at + 1, scan);
}

// The rest of a control sequence too long to hold: dropped up to its final byte.
KeyDecoded continue_control_sequence(KeyDecoder *decoder, KeyBytes input, KeyFollow follow) {
    std::size_t i = 0;
    while (i < input.count && (is_parameter(input.bytes[i]) || is_intermediate(input.bytes[i]))) {
        ++i;
    }
    if (i == input.count) {
        return dropped(i);
    }
    decoder->open = key_open_none;
    if (is_final(input.bytes[i])) {
        return dropped(i + 1);
    }
    // A byte that cannot belong ends the sequence and is read afresh.
    return i > 0 ? dropped(i) : key_decode(decoder, input, follow);
}

} // namespace key_parts
