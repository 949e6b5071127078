#include "platform/windows/listing/entry_name.h"
#include "platform/windows/text/wide_text.h"

namespace {

// The short name as bytes when it is ASCII and fits: false otherwise.
bool short_name_bytes(const wchar_t *short_name, std::size_t length, char out[dos_name_room]) {
    if (length == 0 || length >= dos_name_room) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (short_name[i] <= 0x20 || short_name[i] >= 0x7F) {
            return false;
        }
        out[i] = static_cast<char>(short_name[i]);
    }
    out[length] = '\0';
    return true;
}

} // namespace

long entry_host_bytes(const wchar_t *long_name, std::size_t long_length, char *out,
                      std::size_t room) {
    return wtf8_from_utf16(long_name, long_length, out, room);
}

NameKind entry_dos_name(const char *host_bytes, std::size_t host_length,
                        const wchar_t *short_name, std::size_t short_length,
                        char out[dos_name_room]) {
    char bytes[dos_name_room];
    // A short name is plain by the same rule as any name: valid 8.3, no device's stem.
    if (short_name_bytes(short_name, short_length, bytes) &&
        host_dos_name(bytes, short_length, out) == name_plain) {
        return name_plain;
    }
    return host_dos_name(host_bytes, host_length, out);
}
