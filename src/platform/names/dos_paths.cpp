// Splitting DOS paths, and the text work of making full paths (resolve/full_path.cpp).
#include "platform/names/dos_paths.h"

#include <cstring>

#include "platform/dos.h"
#include "platform/drives/drives.h"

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

} // namespace

int path_apply_components(const char *text, char *out, std::size_t *at, std::size_t size) {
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

