// Turning the bytes a terminal sends into PC key codes, and finding a cursor report among
// typed keys. Pure functions over a byte buffer and a small state: no I/O here.
#pragma once

#include <cstddef>

// Whether more bytes may still follow the ones given. key_more_may_follow lets the decoder
// ask for them; key_no_more_follow (the follow-up wait ran out) makes it decide now.
enum KeyFollow { key_more_may_follow, key_no_more_follow };

// What one decoding step found at the start of the buffer.
enum KeyDecodeStatus {
    key_decoded,   // `length` bytes make one key: `code`, then `scan_code` unless it is -1
    key_dropped,   // `length` bytes belong to a sequence with no PC key: they give nothing
    key_need_more, // a sequence has begun but is not complete: read more, or decide later
    key_text,      // `length` bytes make one typed character: each byte is a key, as it is
};

struct KeyDecoded {
    KeyDecodeStatus status;
    std::size_t length;
    int code;
    int scan_code;
};

// A sequence longer than the bytes kept at once is dropped as it comes: the decoder
// remembers that it is inside one.
enum KeyOpenSequence { key_open_none, key_open_control, key_open_string };

struct KeyDecoder {
    KeyOpenSequence open;
    int utf8_left; // continuation bytes owed in a string's body, which are never its end
};

// The bytes ahead: `same_read` of them, from the first, came in one read from the
// terminal. A terminal sends each key's bytes at once, so Esc and a printable byte in one
// read are Alt with that key; in separate reads, they are two keys.
struct KeyBytes {
    const unsigned char *bytes;
    std::size_t count; // at least 1
    std::size_t same_read;
};

// Decodes the first key of the bytes.
KeyDecoded key_decode(KeyDecoder *decoder, KeyBytes input, KeyFollow follow);

// The follow-up wait ran out with nothing more inside an open sequence: it has ended.
void key_decode_give_up(KeyDecoder *decoder);

// A cursor position report, ESC [ row ; column R, somewhere in a buffer.
struct CursorReport {
    std::size_t start;
    std::size_t length;
    int row;
    int column;
};

// 1 with the first complete report of bytes[0..count) described, 0 when there is none.
int find_cursor_report(const unsigned char *bytes, std::size_t count, CursorReport *report);
