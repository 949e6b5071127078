// Full DOS paths, made from the text and, for a relative one, the drive's current directory:
// the named file need not exist, only the drive and its current directory must be known. The
// current directory's DOS path is made of the DOS names its host names bear, real short
// names included (short_names.h), so it is read from the drive's root down, each directory
// opened for its path alone (O_PATH: search permission is all the host's own walk needs)
// without following a link. Where a directory on the way cannot be opened, the rest of the
// names are taken as their host names' own.
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/drives/drives.h"
#include "platform/names/dos_names.h"
#include "platform/names/dos_paths.h"
#include "platform/names/path_append.h"
#include "platform/resolve/resolve.h"
#include "platform/resolve/short_names.h"

namespace {

constexpr std::size_t work_room = 1024;

// The DOS name of host name p (length bytes) in the directory open on *dir_fd, which then
// moves on to that name's directory (-1 once one cannot be opened).
void name_and_descend(int *dir_fd, const char *p, std::size_t length, char name[dos_name_room]) {
    char host_name[host_name_room];
    if (*dir_fd < 0 || length >= sizeof host_name) {
        host_dos_name(p, length, name);
        return;
    }
    std::memcpy(host_name, p, length);
    host_name[length] = '\0';
    entry_dos_name(*dir_fd, short_names_of_fd(*dir_fd), host_name, length, name);
    const int next = openat(*dir_fd, host_name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(*dir_fd);
    *dir_fd = next;
}

// Writes the drive's current directory in DOS form ('\' between, no leading '\'; "" at
// the root) into out of size bytes. 0, or -1 with dos_errno set.
int current_dir_text(int drive, char *out, std::size_t size) {
    const char *host = drive_current_host_dir(drive);
    if (host == nullptr) {
        return -1;
    }
    const int root_fd = host[0] == '\0' ? -1 : drive_root_fd(drive);
    int dir_fd = root_fd < 0 ? -1 : openat(root_fd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    std::size_t at = 0;
    const char *p = host;
    while (*p != '\0') {
        const char *end = std::strchr(p, '/');
        const std::size_t length =
            end == nullptr ? std::strlen(p) : static_cast<std::size_t>(end - p);
        char name[dos_name_room];
        name_and_descend(&dir_fd, p, length, name);
        if (!path_append(out, size, &at, '\\', name, std::strlen(name))) {
            if (dir_fd >= 0) {
                close(dir_fd);
            }
            dos_errno = dos_path_too_long;
            return -1;
        }
        p = end == nullptr ? p + length : end + 1;
    }
    if (dir_fd >= 0) {
        close(dir_fd);
    }
    out[at] = '\0';
    return 0;
}

} // namespace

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
    // Making a path reads no directory but the current one's way; resolving it checks the
    // drive's root.
    if (!drive_not_lost(drive)) {
        dos_errno = dos_invalid_drive;
        return -1;
    }
    char here[work_room];
    here[0] = '\0';
    if (!path_from_root(rest) && current_dir_text(drive, here, sizeof here) != 0) {
        return -1;
    }
    return path_make_full(drive, here, rest, out, size);
}

char *dos_full_path(char *buffer, const char *path, std::size_t size) {
    return dos_full_path_text(path, buffer, size) == 0 ? buffer : nullptr;
}
