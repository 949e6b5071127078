// A full DOS path made from a path's text and its drive's current directory.
#include "platform/names/dos_paths.h"

#include <cstring>

#include "platform/dos.h"

namespace {

constexpr std::size_t work_room = 1024;

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

} // namespace

bool path_from_root(const char *rest) {
    return is_separator(rest[0]);
}

int path_make_full(int drive, const char *here, const char *rest, char *out, std::size_t size) {
    char work[work_room];
    work[0] = static_cast<char>('A' + drive);
    work[1] = ':';
    work[2] = '\0';
    std::size_t at = 2;
    if (!path_from_root(rest)) {
        const int error = path_apply_components(here, work, &at, sizeof work);
        if (error != dos_ok) {
            dos_errno = error;
            return -1;
        }
    }
    const int error = path_apply_components(rest, work, &at, sizeof work);
    if (error != dos_ok) {
        dos_errno = error;
        return -1;
    }
    const std::size_t length = std::strlen(rest);
    const bool trailing = at == 2 || (length > 0 && is_separator(rest[length - 1]));
    if (trailing) {
        work[at++] = '\\';
        work[at] = '\0';
    }
    if (at + 1 > size) {
        dos_errno = dos_path_too_long;
        return -1;
    }
    std::memcpy(out, work, at + 1);
    dos_upcase(out);
    return 0;
}
