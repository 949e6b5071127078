// The target of DIR, from the full path as the find services make it.
#include "command/dir_target.h"

#include <cstdio>
#include <cstring>

#include "platform/dos.h"

namespace {

bool has_wildcards(const char *text) {
    return std::strpbrk(text, "*?") != nullptr;
}

void lay_pattern(const char *name, char out[fcb_width]) {
    char text[dos_max_path + 4];
    // The leading dot is tested first, since ".TXT" holds a dot and would otherwise be laid out
    // without a name; it becomes "*.TXT", while "README" becomes "README.*".
    const char *format = name[0] == '.' ? "*%s" : std::strchr(name, '.') == nullptr ? "%s.*" : "%s";
    std::snprintf(text, sizeof text, format, name);
    fcb_lay_out(text, out);
}

void take_dir(const char *full, std::size_t length, DirTarget *out) {
    std::memcpy(out->dir, full, length);
    out->dir[length] = '\0';
}

} // namespace

int find_dir_target(const char *path, DirTarget *out) {
    char full[dos_max_path];
    if (dos_full_path_text(path, full, sizeof full) != 0) {
        return dos_errno;
    }
    const std::size_t length = std::strlen(full);
    // Dropping the separator turns the root "A:\" into "A:", the form DirTarget keeps.
    if (full[length - 1] == '\\') {
        take_dir(full, length - 1, out);
        fcb_lay_out("*.*", out->pattern);
        return dos_ok;
    }
    const char *last = std::strrchr(full, '\\');
    // Wildcards are ruled out first, so only a plain name costs a directory lookup; any answer but
    // 1 leaves it a pattern.
    if (!has_wildcards(last + 1) && dos_path_is_directory(full) == 1) {
        take_dir(full, length, out);
        fcb_lay_out("*.*", out->pattern);
        return dos_ok;
    }
    // "A:\PROJ\X.C" leaves "A:\PROJ" here, and "A:\X.C" leaves "A:".
    take_dir(full, static_cast<std::size_t>(last - full), out);
    lay_pattern(last + 1, out->pattern);
    return dos_ok;
}
