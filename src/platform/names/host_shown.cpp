// A host name as DIR and the prompts show it: what the DOS name does not already say, in
// bytes no terminal can take for anything but text.
#include <cstring>

#include "platform/dos.h"
#include "platform/dos_listing.h"

namespace {

// The bytes of the character at text when it may be shown as it is, else 0.
std::size_t showable_at(const char *text, std::size_t left) {
    const auto byte = static_cast<unsigned char>(text[0]);
    if (byte < 0x80) {
        return byte >= 0x20 && byte < 0x7F && byte != '\\' ? 1 : 0;
    }
    const std::size_t length = static_cast<std::size_t>(dos_utf8_length(byte));
    if (length == 0 || length > left || !dos_name_utf8_clean(text, length)) {
        return 0;
    }
    return length;
}

} // namespace

bool dos_host_name_differs(const char *host_name, std::size_t length, const char *dos_name) {
    if (std::strlen(dos_name) != length) {
        return true;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (dos_upcase_char(host_name[i]) != dos_name[i]) {
            return true;
        }
    }
    return false;
}

void dos_show_host_name(const char *host_name, std::size_t length,
                        char out[dos_shown_name_room]) {
    static const char hex[] = "0123456789ABCDEF";
    std::size_t at = 0;
    std::size_t i = 0;
    while (i < length && at + 4 < dos_shown_name_room) {
        const std::size_t keep = showable_at(host_name + i, length - i);
        if (keep > 0) {
            std::memcpy(out + at, host_name + i, keep);
            at += keep;
            i += keep;
            continue;
        }
        const auto byte = static_cast<unsigned char>(host_name[i++]);
        out[at++] = '\\';
        out[at++] = 'x';
        out[at++] = hex[byte >> 4];
        out[at++] = hex[byte & 0x0F];
    }
    out[at] = '\0';
}
