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

// How long a sequence begun may wait for its next byte. A lone Esc or a cut UTF-8
// character is decided after a moment, as a terminal sends a key's bytes at once. A
// control sequence (CSI, SS3, a mouse report) once begun waits for ever: at worst a typed
// key is taken as its final byte and dropped. A string, or a paste, ends after 2 s with
// no byte.
enum KeyWait { key_wait_moment, key_wait_string, key_wait_always };

struct KeyDecoded {
    KeyDecodeStatus status;
    std::size_t length;
    int code;
    int scan_code;
    KeyWait wait; // for key_need_more
};

// A sequence longer than the bytes kept at once is dropped as it comes: the decoder
// remembers that it is inside one, or inside a paste (ESC [ 200 ~ to ESC [ 201 ~), whose
// text is no key.
enum KeyOpenSequence { key_open_none, key_open_control, key_open_string, key_open_paste };

struct KeyDecoder {
    KeyOpenSequence open;
    int utf8_left; // continuation bytes owed in a string's body, which are never its end
    // Esc was just given as a key because nothing followed it at once: an introducer byte
    // read next still begins a sequence with it.
    bool escape_given;
    // Continuation bytes owed to a typed character whose lead was given alone: they are
    // keys as they are, never 8-bit controls.
    int text_left;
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

// A wait in milliseconds, -1 for no limit; and the wait of the sequence left open.
int key_wait_ms(KeyWait wait);
KeyWait key_wait_of_open(const KeyDecoder *decoder);

// A cursor position report, ESC [ row ; column R, somewhere in a buffer.
struct CursorReport {
    std::size_t start;
    std::size_t length;
    int row;
    int column;
};

// 1 with the first complete report of bytes[0..count) described, 0 when there is none.
int find_cursor_report(const unsigned char *bytes, std::size_t count, CursorReport *report);
