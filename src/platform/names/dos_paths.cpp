// Splitting DOS paths and making full paths. Full paths are made from the text alone: the
// named file need not exist, only the drive and its current directory must be known.
#include "platform/names/dos_paths.h"

#include <cstring>

#include "platform/dos.h"
#include "platform/drives/drives.h"
#include "platform/names/dos_names.h"
#include "platform/names/path_append.h"

namespace {

constexpr std::size_t split_read_limit = 80;
constexpr std::size_t split_dir_limit = 65;
constexpr std::size_t name_limit = 8;
constexpr std::size_t ext_limit = 4;
constexpr std::size_t work_room = 1024;

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

void put_part(char *out, const char *text, std::size_t length, std::size_t limit) {
    if (out == nullptr) {
        return;
    }
    const std::size_t kept = length < limit ? length : limit;
    std::memcpy(out, text, kept);
    out[kept] = '\0';
}

bool has_wildcards(const char *text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] == '*' || text[i] == '?') {
            return true;
        }
    }
    return false;
}

// Appends '\' and one component to out (length at *at); false when it does not fit.
bool append_component(char *out, std::size_t *at, std::size_t size, const char *text,
                      std::size_t length) {
    if (*at + 1 + length >= size) {
        return false;
    }
    out[(*at)++] = '\\';
    std::memcpy(out + *at, text, length);
    *at += length;
    out[*at] = '\0';
    return true;
}

// Drops the last component of out (length at *at, the drive and ':' at its start).
bool drop_component(char *out, std::size_t *at) {
    if (*at <= 2) {
        return false;
    }
    while (*at > 2 && out[*at - 1] != '\\') {
        --*at;
    }
    --*at;
    out[*at] = '\0';
    return true;
}

// Applies the components of text (separated by '\' or '/') to out. 0, or a DOS error.
int apply_components(const char *text, char *out, std::size_t *at, std::size_t size) {
    const char *p = text;
    while (*p != '\0') {
        while (is_separator(*p)) {
            ++p;
        }
        const char *start = p;
        while (*p != '\0' && !is_separator(*p)) {
            ++p;
        }
        const std::size_t length = static_cast<std::size_t>(p - start);
        if (length == 0 || (length == 1 && start[0] == '.')) {
            continue;
        }
        if (length == 2 && start[0] == '.' && start[1] == '.') {
            if (!drop_component(out, at)) {
                return dos_path_not_found;
            }
            continue;
        }
        if (!append_component(out, at, size, start, length)) {
            return dos_path_too_long;
        }
    }
    return dos_ok;
}

} // namespace

int dos_split_path(const char *path, char *drive, char *dir, char *name, char *ext) {
    int flags = 0;
    while (*path == ' ') {
        ++path;
    }
    std::size_t length = std::strlen(path);
    if (length > split_read_limit) {
        length = split_read_limit;
        flags |= split_path_cut;
    }
    std::size_t at = 0;
    if (length >= 2 && path[1] == ':') {
        flags |= split_drive;
        at = 2;
    }
    put_part(drive, path, at, 2);
    std::size_t name_start = at;
    for (std::size_t i = at; i < length; ++i) {
        if (is_separator(path[i])) {
            name_start = i + 1;
        }
    }
    const std::size_t dir_length = name_start - at;
    if (dir_length > split_dir_limit) {
        flags |= split_path_cut;
    }
    if (dir_length > 0) {
        flags |= split_directory;
    }
    put_part(dir, path + at, dir_length, split_dir_limit);
    std::size_t ext_start = length;
    for (std::size_t i = name_start; i < length; ++i) {
        if (path[i] == '.') {
            ext_start = i;
        }
    }
    const std::size_t name_length = ext_start - name_start;
    const std::size_t ext_length = length - ext_start;
    if (name_length > 0) {
        flags |= split_filename;
    }
    if (ext_length > 0) {
        flags |= split_extension;
    }
    if (has_wildcards(path + name_start, length - name_start)) {
        flags |= split_wildcards;
    }
    if (name_length > name_limit || ext_length > ext_limit) {
        flags |= split_name_cut;
    }
    put_part(name, path + name_start, name_length, name_limit);
    put_part(ext, path + ext_start, ext_length, ext_limit);
    return flags;
}

int dos_current_drive() {
    return drive_current();
}

int current_dir_text(int drive, char *out, std::size_t size) {
    const char *host = drive_current_host_dir(drive);
    if (host == nullptr) {
        return -1;
    }
    std::size_t at = 0;
    const char *p = host;
    while (*p != '\0') {
        const char *end = std::strchr(p, '/');
        const std::size_t length =
            end == nullptr ? std::strlen(p) : static_cast<std::size_t>(end - p);
        char name[dos_name_room];
        host_dos_name(p, length, name);
        if (!path_append(out, size, &at, '\\', name, std::strlen(name))) {
            dos_errno = dos_path_too_long;
            return -1;
        }
        p = end == nullptr ? p + length : end + 1;
    }
    out[at] = '\0';
    return 0;
}

int dos_current_directory(int drive, char *buffer) {
    const int index = drive == 0 ? drive_current() : drive - 1;
    if (index < 0 || index >= dos_drive_count) {
        dos_errno = dos_invalid_drive;
        return -1;
    }
    char text[dos_max_curdir];
    if (current_dir_text(index, text, sizeof text) != 0) {
        return -1;
    }
    std::memcpy(buffer, text, std::strlen(text) + 1);
    return 0;
}

int dos_full_path_text(const char *path, char *out, std::size_t size) {
    int drive = drive_of_path(path);
    const char *rest = path;
    if (drive < 0) {
        drive = drive_current();
    } else {
        rest = path + 2;
    }
    // Making a path reaches into no directory; resolving it checks the drive's root.
    if (!drive_not_lost(drive)) {
        dos_errno = dos_invalid_drive;
        return -1;
    }
    char work[work_room];
    work[0] = static_cast<char>('A' + drive);
    work[1] = ':';
    work[2] = '\0';
    std::size_t at = 2;
    if (!is_separator(rest[0])) {
        char here[work_room];
        if (current_dir_text(drive, here, sizeof here) != 0) {
            return -1;
        }
        const int error = apply_components(here, work, &at, sizeof work);
        if (error != dos_ok) {
            dos_errno = error;
            return -1;
        }
    }
    const int error = apply_components(rest, work, &at, sizeof work);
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

char *dos_full_path(char *buffer, const char *path, std::size_t size) {
    return dos_full_path_text(path, buffer, size) == 0 ? buffer : nullptr;
}
