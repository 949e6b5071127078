#include "platform/names/path_append.h"

#include <cstring>

bool path_append(char *out, std::size_t room, std::size_t *at, char separator, const char *name,
                 std::size_t length) {
    const std::size_t gap = *at == 0 ? 0 : 1;
    if (*at + gap + length >= room) {
        return false;
    }
    if (gap != 0) {
        out[(*at)++] = separator;
    }
    std::memcpy(out + *at, name, length);
    *at += length;
    out[*at] = '\0';
    return true;
}
