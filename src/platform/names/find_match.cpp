// DOS find wildcards over the 8 + 3 fields of a name.
#include "platform/dos_listing.h"

#include <cstring>

namespace {

constexpr int name_width = 8;
constexpr int ext_width = 3;

// Lays out one field from text up to stop (or its end); returns where the text stopped.
const char *lay_field(const char *text, char stop, char *field, int width) {
    int at = 0;
    bool filled = false;
    for (; *text != '\0' && *text != stop; ++text) {
        if (filled || at == width) {
            continue;
        }
        if (*text == '*') {
            std::memset(field + at, '?', static_cast<std::size_t>(width - at));
            at = width;
            filled = true;
            continue;
        }
        field[at++] = *text;
    }
    return text;
}

} // namespace

void fcb_lay_out(const char *text, char out[fcb_width]) {
    std::memset(out, ' ', fcb_width);
    if (std::strcmp(text, ".") == 0 || std::strcmp(text, "..") == 0) {
        std::memcpy(out, text, std::strlen(text));
        return;
    }
    const char *rest = lay_field(text, '.', out, name_width);
    if (*rest == '.') {
        lay_field(rest + 1, '\0', out + name_width, ext_width);
    }
}

bool fcb_matches(const char pattern[fcb_width], const char name[fcb_width]) {
    for (int i = 0; i < fcb_width; ++i) {
        if (pattern[i] != '?' && pattern[i] != name[i]) {
            return false;
        }
    }
    return true;
}
