// Writing and reading the handed-on root identities. No I/O here.
#include "platform/drives/drive_handover.h"

#include <cstdio>
#include <cstring>

namespace {

// Reads a decimal number up to a byte other than a digit; null when there is none.
const char *read_number(const char *at, unsigned long long *value) {
    if (*at < '0' || *at > '9') {
        return nullptr;
    }
    unsigned long long number = 0;
    while (*at >= '0' && *at <= '9') {
        const unsigned digit = static_cast<unsigned>(*at - '0');
        // Subtracting the digit before dividing makes the test exact without overflowing: after
        // 1844674407370955161 a 5 still fits and gives the largest 64-bit value, while a 6 lowers
        // the limit to 1844674407370955160 and is refused.
        if (number > (~0ULL - digit) / 10) {
            return nullptr;
        }
        number = number * 10 + digit;
        ++at;
    }
    *value = number;
    return at;
}

// Reads one "X=D:I" or "X=-" entry ending at ';' or the end; null when malformed.
const char *read_entry(const char *at, RootIdentity ids[dos_drive_count]) {
    if (at[0] < 'A' || at[0] > 'Z' || at[1] != '=') {
        return nullptr;
    }
    RootIdentity &id = ids[at[0] - 'A'];
    // A state already set means the letter came earlier in the text. This holds only because
    // drive_handover_read resets every entry first.
    if (id.state != root_unmapped) {
        return nullptr;
    }
    at += 2;
    if (*at == '-') {
        id.state = root_gone;
        return at + 1;
    }
    unsigned long long device = 0;
    unsigned long long inode = 0;
    at = read_number(at, &device);
    if (at == nullptr || *at != ':' || (at = read_number(at + 1, &inode)) == nullptr) {
        return nullptr;
    }
    // The state is set only once both numbers have been read, so a malformed entry leaves its
    // letter unmapped.
    id.state = root_fixed;
    id.device = static_cast<dev_t>(device);
    id.inode = static_cast<ino_t>(inode);
    return at;
}

} // namespace

void drive_handover_write(const RootIdentity ids[dos_drive_count], char out[drive_handover_room]) {
    std::size_t at = 0;
    out[0] = '\0';
    for (int i = 0; i < dos_drive_count; ++i) {
        const char letter = static_cast<char>('A' + i);
        if (ids[i].state == root_fixed) {
            // An entry takes at most 44 characters and the room allows 45 per drive, so nothing is
            // cut and the remaining size cannot wrap below zero. Unmapped letters write nothing.
            at += static_cast<std::size_t>(
                std::snprintf(out + at, drive_handover_room - at, "%c=%llu:%llu;", letter,
                              static_cast<unsigned long long>(ids[i].device),
                              static_cast<unsigned long long>(ids[i].inode)));
        } else if (ids[i].state == root_gone) {
            at += static_cast<std::size_t>(
                std::snprintf(out + at, drive_handover_room - at, "%c=-;", letter));
        }
    }
}

int drive_handover_read(const char *text, RootIdentity ids[dos_drive_count]) {
    for (int i = 0; i < dos_drive_count; ++i) {
        ids[i] = RootIdentity{root_unmapped, 0, 0};
    }
    const char *at = text;
    while (*at != '\0') {
        at = read_entry(at, ids);
        // read_number stops at the first byte that is no digit, so "A=1:2x" gets this far and is
        // refused here. The last ';' may be missing, but ";;" fails in read_entry, which needs a
        // letter. After -1, ids still holds the entries read before the fault.
        if (at == nullptr || (*at != ';' && *at != '\0')) {
            return -1;
        }
        if (*at == ';') {
            ++at;
        }
    }
    return 0;
}
