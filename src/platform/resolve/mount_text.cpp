/*
 * Counts separating spaces to find the fifth field of a mount line, then copies it byte by byte,
 * undoing octal escapes on the way.
 */
#include "platform/resolve/mount_text.h"

namespace {

// The start of the field after `fields` separating spaces, or length when there is none.
std::size_t field_start(const char *line, std::size_t length, int fields) {
    std::size_t at = 0;
    for (int passed = 0; passed < fields; ++passed) {
        while (at < length && line[at] != ' ') {
            ++at;
        }
        if (at == length) {
            return length;
        }
        ++at;
    }
    return at;
}

bool is_octal(char c) {
    return c >= '0' && c <= '7';
}

} // namespace

long mountinfo_mount_point(const char *line, std::size_t length, char *out, std::size_t room) {
    std::size_t at = field_start(line, length, 4);
    if (at >= length || line[at] == ' ') {
        return -1;
    }
    std::size_t used = 0;
    while (at < length && line[at] != ' ' && line[at] != '\n') {
        char c = line[at++];
        // All three digits must lie within length, so a cut-off escape is copied as it stands. For
        // \040 the digits give 0 << 6 | 4 << 3 | 0 = 32, a space.
        if (c == '\\' && at + 3 <= length && is_octal(line[at]) && is_octal(line[at + 1]) &&
            is_octal(line[at + 2])) {
            c = static_cast<char>(((line[at] - '0') << 6) | ((line[at + 1] - '0') << 3) |
                                  (line[at + 2] - '0'));
            at += 3;
        }
        // Keeps a byte back for the NUL: with room 4, the fourth byte fails.
        if (used + 1 >= room) {
            return -1;
        }
        out[used++] = c;
    }
    out[used] = '\0';
    return static_cast<long>(used);
}
