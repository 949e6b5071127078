// Finding the terminal's cursor report among the keys typed before it.
#include "platform/console/key_decode.h"
#include "platform/console/key_decode_parts.h"

namespace {

using key_parts::escape;

// Digits at bytes[*at..count), at most five: the value, or -1 when there are none.
int read_number(const unsigned char *bytes, std::size_t count, std::size_t *at) {
    int value = -1;
    std::size_t digits = 0;
    // A sixth digit stays unread, so the caller meets it where ';' or 'R' must stand and finds no
    // report.
    while (*at < count && bytes[*at] >= '0' && bytes[*at] <= '9' && digits < 5) {
        value = (value < 0 ? 0 : value * 10) + (bytes[*at] - '0');
        ++*at;
        ++digits;
    }
    return value;
}

// With ESC [ 12 ; 40 R at start 3, `at` stops on the R at 10: length 8, row 12, column 40.
int report_at(const unsigned char *bytes, std::size_t count, std::size_t start,
              CursorReport *report) {
    std::size_t at = start + 2;
    // The length test comes first, so both introducer bytes are known to be there before they are
    // read.
    if (at > count || bytes[start] != escape || bytes[start + 1] != '[') {
        return 0;
    }
    int row = read_number(bytes, count, &at);
    if (row < 0 || at >= count || bytes[at] != ';') {
        return 0;
    }
    ++at;
    int column = read_number(bytes, count, &at);
    if (column < 0 || at >= count || bytes[at] != 'R') {
        return 0;
    }
    *report = {start, at + 1 - start, row, column};
    return 1;
}

} // namespace

int find_cursor_report(const unsigned char *bytes, std::size_t count, CursorReport *report) {
    // A failed match moves on by one byte, so a report just after a broken one is still found.
    for (std::size_t start = 0; start + 1 < count; ++start) {
        if (report_at(bytes, count, start, report) == 1) {
            return 1;
        }
    }
    return 0;
}
