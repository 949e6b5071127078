/*
 * Turns a file's identity into environment text and back. The writer puts the path first, then
 * four decimal numbers; the reader matches the path, then takes the numbers in that same order, so
 * both must change together.
 */
#include "platform/windows/handover/handover_text.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// A decimal number up to the next '|' or the end: true with it, and *at past it.
bool read_number(const char **at, std::uint64_t *value) {
    const char *p = *at;
    std::uint64_t number = 0;
    if (*p < '0' || *p > '9') {
        return false;
    }
    for (; *p >= '0' && *p <= '9'; ++p) {
        const auto digit = static_cast<std::uint64_t>(*p - '0');
        // Tested before multiplying, as unsigned arithmetic would wrap silently: after
        // 1844674407370955161 a 5 still gives UINT64_MAX, a 6 is refused.
        if (number > (UINT64_MAX - digit) / 10) {
            return false;
        }
        number = number * 10 + digit;
    }
    *value = number;
    *at = p;
    return true;
}

} // namespace

bool handover_write(const char *dos_path, const HostIdentity &entry, char *out, std::size_t room) {
    const int length = std::snprintf(out, room,
                                     "%s%s|%" PRIu64 "|%" PRIu64 "|%" PRIu64 "|%" PRIu64,
                                     handover_variable, dos_path, entry.volume, entry.id_high,
                                     entry.id_low, entry.created);
    // snprintf returns the length the whole text needs, so a result of room or more means it was
    // cut.
    return length > 0 && static_cast<std::size_t>(length) < room;
}

HandoverReading handover_read(const char *value, const char *full_path, HostIdentity *out) {
    if (value == nullptr) {
        return handover_absent;
    }
    const std::size_t length = std::strlen(full_path);
    // The bar must follow at once, or "C:\A" would accept an entry meant for "C:\AB".
    if (std::strncmp(value, full_path, length) != 0 || value[length] != '|') {
        return handover_absent;
    }
    const char *at = value + length + 1;
    HostIdentity identity{};
    if (!read_number(&at, &identity.volume) || *at++ != '|' ||
        !read_number(&at, &identity.id_high) || *at++ != '|' ||
        !read_number(&at, &identity.id_low) || *at++ != '|' ||
        !read_number(&at, &identity.created) || *at != '\0') {
        return handover_malformed;
    }
    *out = identity;
    return handover_taken;
}
