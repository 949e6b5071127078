// Writing and reading the handed-on root identities. No I/O here.
#include "platform/drives/drive_handover.h"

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
    id.state = root_fixed;
    id.device = static_cast<dev_t>(device);
    id.inode = static_cast<ino_t>(inode);
    return at;
}

// Writes a number in decimal at out + at; the offset past it. By hand rather than by
// snprintf, whose first call costs the program's start more than all of this.
std::size_t write_number(unsigned long long value, char *out, std::size_t at) {
    char digits[20];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) {
        out[at++] = digits[--count];
    }
    return at;
}

} // namespace

void drive_handover_write(const RootIdentity ids[dos_drive_count], char out[drive_handover_room]) {
    std::size_t at = 0;
    for (int i = 0; i < dos_drive_count; ++i) {
        const char letter = static_cast<char>('A' + i);
        if (ids[i].state == root_fixed) {
            out[at++] = letter;
            out[at++] = '=';
            at = write_number(static_cast<unsigned long long>(ids[i].device), out, at);
            out[at++] = ':';
            at = write_number(static_cast<unsigned long long>(ids[i].inode), out, at);
            out[at++] = ';';
        } else if (ids[i].state == root_gone) {
            out[at++] = letter;
            out[at++] = '=';
            out[at++] = '-';
            out[at++] = ';';
        }
    }
    out[at] = '\0';
}

int drive_handover_read(const char *text, RootIdentity ids[dos_drive_count]) {
    for (int i = 0; i < dos_drive_count; ++i) {
        ids[i] = RootIdentity{root_unmapped, 0, 0};
    }
    const char *at = text;
    while (*at != '\0') {
        at = read_entry(at, ids);
        if (at == nullptr || (*at != ';' && *at != '\0')) {
            return -1;
        }
        if (*at == ';') {
            ++at;
        }
    }
    return 0;
}
