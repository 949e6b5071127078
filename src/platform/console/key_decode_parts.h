// The pieces of the key decoder (internal to it): results, byte classes, and the
// decoding of each kind of sequence.
#pragma once

#include "platform/dos_listing.h"
#include "platform/console/key_decode.h"

namespace key_parts {

constexpr unsigned char escape = 0x1B;
// The lead byte of the 8-bit controls written as UTF-8 (U+0080 to U+009F).
constexpr unsigned char utf8_c1_lead = 0xC2;
constexpr int escape_code = 27;
constexpr int scan_none = -1;
// No key sequence is longer; a longer control sequence is dropped as it comes.
constexpr std::size_t longest_sequence = 32;

inline KeyDecoded plain(int code) {
    return {key_decoded, 1, code, scan_none, key_wait_moment};
}
inline KeyDecoded extended(std::size_t length, int scan) {
    return {key_decoded, length, 0, scan, key_wait_moment};
}
inline KeyDecoded dropped(std::size_t length) {
    return {key_dropped, length, 0, scan_none, key_wait_moment};
}
inline KeyDecoded need_more(KeyWait wait) {
    return {key_need_more, 0, 0, scan_none, wait};
}
inline KeyDecoded typed_text(std::size_t length, int first) {
    return {key_text, length, first, scan_none, key_wait_moment};
}

inline bool is_parameter(unsigned char byte) {
    return byte >= 0x30 && byte <= 0x3F;
}
inline bool is_intermediate(unsigned char byte) {
    return byte >= 0x20 && byte <= 0x2F;
}
inline bool is_final(unsigned char byte) {
    return byte >= 0x40 && byte <= 0x7E;
}
inline bool is_printable(unsigned char byte) {
    return byte >= 0x20 && byte <= 0x7E;
}
inline bool is_continuation(unsigned char byte) {
    return byte >= 0x80 && byte <= 0xBF;
}
// The continuation bytes a UTF-8 lead byte announces; 0 for any other byte.
inline int continuations_after(unsigned char byte) {
    const int length = dos_utf8_length(byte);
    return length > 1 ? length - 1 : 0;
}

// How a sequence was begun: by Esc and a byte, by one 8-bit control (raw or as UTF-8),
// or by the byte after an Esc already given as a key.
enum IntroducerForm { introduced_by_escape, introduced_by_c1, introduced_after_escape };

struct Introducer {
    IntroducerForm form;
    std::size_t body; // where the bytes after the introducer start
};

// A sequence that broke off or was cut short: its introducer is dropped, and the bytes
// after it are read afresh. Esc and a byte that introduces nothing count as if nothing but
// that byte had come (Alt with it when they came in one read, else Esc).
KeyDecoded broken_off(KeyBytes input, Introducer introducer);

KeyDecoded decode_control_sequence(KeyDecoder *decoder, KeyBytes input, Introducer introducer,
                                   KeyFollow follow);
KeyDecoded decode_single_shift(KeyBytes input, Introducer introducer, KeyFollow follow);
KeyDecoded continue_control_sequence(KeyDecoder *decoder, KeyBytes input, KeyFollow follow);

KeyDecoded decode_string(KeyDecoder *decoder, KeyBytes input, Introducer introducer,
                         KeyFollow follow);
KeyDecoded continue_string(KeyDecoder *decoder, KeyBytes input, KeyFollow follow);

KeyDecoded continue_paste(KeyDecoder *decoder, KeyBytes input, KeyFollow follow);

// PC scan codes.
int scan_for_letter(unsigned char letter);
int scan_for_tilde(int number);
int scan_for_alt(unsigned char key);
int scan_for_linux_function(unsigned char letter);

} // namespace key_parts
