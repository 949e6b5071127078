// Resolving a full DOS path to the entry it names: its directory by resolution, then its
// last name looked up among that directory's entries.
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/dos.h"
#include "platform/resolve/resolve.h"

// Matches "NUL" and "NUL.TXT" but not "NULL". The comparison is case-sensitive, so the name must
// already be upper case.
bool resolve_is_null_device(const char *dos_name) {
    return std::strncmp(dos_name, "NUL", 3) == 0 && (dos_name[3] == '\0' || dos_name[3] == '.');
}

// "A:\X\Y" gives dir "A:\X" and returns "Y". The result points into dos_path, so it lasts only as
// long as that does.
const char *resolve_split_last(const char *dos_path, char *dir, std::size_t dir_size) {
    const char *last = std::strrchr(dos_path, '\\');
    if (last == nullptr || last[1] == '\0') {
        return nullptr;
    }
    const std::size_t length = static_cast<std::size_t>(last - dos_path);
    if (length >= dir_size) {
        return nullptr;
    }
    std::memcpy(dir, dos_path, length);
    dir[length] = '\0';
    return last + 1;
}

const char *resolve_parent(const char *dos_path, ReachedDir *parent) {
    char dir[dos_max_path];
    const char *name = resolve_split_last(dos_path, dir, sizeof dir);
    if (name == nullptr) {
        dos_errno = dos_path_not_found;
        return nullptr;
    }
    return resolve_directory(dir, parent) == 0 ? name : nullptr;
}

int resolve_entry(const char *dos_path, ReachedEntry *out) {
    const char *name = resolve_parent(dos_path, &out->parent);
    if (name == nullptr) {
        return -1;
    }
    // Tested after the parent is reached, so the device in a missing directory still fails, and
    // before the lookup, so no host entry is sought for it.
    if (resolve_is_null_device(name)) {
        out->kind = entry_device;
        out->host_name[0] = '\0';
        out->mode = S_IFCHR;
        return 0;
    }
    // Taking the offset also marks the kept directory as read, so a later take reports it unknown.
    if (resolve_lookup_one(out->parent.fd, resolve_take_offset(out->parent.fd), name,
                           out->host_name) != 0) {
        return -1;
    }
    struct stat status;
    // A link is stated itself, so one that leads to a directory still counts as entry_file.
    if (fstatat(out->parent.fd, out->host_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        dos_errno = dos_file_not_found;
        return -1;
    }
    out->kind = S_ISDIR(status.st_mode) ? entry_directory : entry_file;
    out->mode = status.st_mode;
    return 0;
}

