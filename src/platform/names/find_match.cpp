// DOS find wildcards over the 8 + 3 fields of a name.
#include "platform/dos_listing.h"

#include <cstring>

namespace {

constexpr int name_width = 8;
constexpr int ext_width = 3;

// Lays out one field from text up to stop (or its end); returns where the text stopped.
const char *lay_field(const char *text, char stop, char *field, int width, bool wild) {
    int at = 0;
    bool filled = false;
    for (; *text != '\0' && *text != stop; ++text) {
        if (filled || at == width) {
            continue;
        }
        if (wild && *text == '*') {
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

void fcb_pattern(const char *pattern, char out[fcb_width]) {
    std::memset(out, ' ', fcb_width);
    if (std::strcmp(pattern, ".") == 0 || std::strcmp(pattern, "..") == 0) {
        std::memcpy(out, pattern, std::strlen(pattern));
        return;
    }
    const char *rest = lay_field(pattern, '.', out, name_width, true);
    if (*rest == '.') {
        lay_field(rest + 1, '\0', out + name_width, ext_width, true);
    }
}

void fcb_name(const char *name, char out[fcb_width]) {
    std::memset(out, ' ', fcb_width);
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
        std::memcpy(out, name, std::strlen(name));
        return;
    }
    const char *rest = lay_field(name, '.', out, name_width, false);
    if (*rest == '.') {
        lay_field(rest + 1, '\0', out + name_width, ext_width, false);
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
