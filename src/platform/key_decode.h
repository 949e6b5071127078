// Turning the bytes a terminal sends for one key press into PC key codes, and finding a
// cursor report among typed keys. Pure functions over a byte buffer: no I/O here.
#pragma once

#include <cstddef>

// Whether more bytes may still follow the ones given. key_more_may_follow lets the decoder
// ask for them; key_no_more_follow (the follow-up wait ran out) makes it decide now.
enum KeyFollow { key_more_may_follow, key_no_more_follow };

// What one decoding step found at the start of the buffer.
enum KeyDecodeStatus {
    key_decoded,   // `length` bytes make one key: `code`, then `scan_code` unless it is -1
    key_dropped,   // `length` bytes make a sequence with no PC key: they give nothing
    key_need_more, // a sequence has begun but is not complete: read more, or decide later
};

struct KeyDecoded {
    KeyDecodeStatus status;
    std::size_t length;
    int code;
    int scan_code;
};

// Decodes the first key of bytes[0..count), count at least 1.
KeyDecoded key_decode(const unsigned char *bytes, std::size_t count, KeyFollow follow);

// A cursor position report, ESC [ row ; column R, somewhere in a buffer.
struct CursorReport {
    std::size_t start;
    std::size_t length;
    int row;
    int column;
};

// 1 with the first complete report of bytes[0..count) described, 0 when there is none.
int find_cursor_report(const unsigned char *bytes, std::size_t count, CursorReport *report);
