// The directory is reached from the drive's root one host name at a time with O_NOFOLLOW,
// so no link on the way is followed; what is read there decides only whether the handover
// is taken, and the entry deleted is still checked against the identity listed.
#include "platform/handover/short_name_check.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/drives/drives.h"
#include "platform/resolve/resolve.h"
#include "platform/resolve/short_names.h"

namespace {

// The directory host_path[0, end) below the root: its descriptor, or -1.
int open_host_dir(int root_fd, const char *host_path, std::size_t end) {
    int fd = openat(root_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::size_t at = 0;
    while (fd >= 0 && at < end) {
        const char *slash = static_cast<const char *>(std::memchr(host_path + at, '/', end - at));
        const std::size_t part_end = slash == nullptr ? end : static_cast<std::size_t>(slash - host_path);
        char part[host_name_room];
        const std::size_t length = part_end - at;
        if (length == 0 || length >= sizeof part) {
            close(fd);
            return -1;
        }
        std::memcpy(part, host_path + at, length);
        part[length] = '\0';
        const int next = openat(fd, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(fd);
        fd = next;
        at = part_end + 1;
    }
    return fd;
}

} // namespace

bool bears_short_name(int drive, const char *host_path, std::size_t start, std::size_t length,
                      const char *dos, std::size_t dos_length) {
    const int root_fd = drive_root_fd(drive);
    if (root_fd < 0 || length >= host_name_room || dos_length >= dos_name_room) {
        return false;
    }
    const int dir_fd = open_host_dir(root_fd, host_path, start == 0 ? 0 : start - 1);
    if (dir_fd < 0) {
        return false;
    }
    char host_name[host_name_room];
    std::memcpy(host_name, host_path + start, length);
    host_name[length] = '\0';
    char bearer[dos_name_room];
    const bool bears = short_names_of_fd(dir_fd) == short_names_kept &&
                       short_name_read(dir_fd, host_name, bearer) &&
                       std::strlen(bearer) == dos_length &&
                       std::memcmp(bearer, dos, dos_length) == 0;
    close(dir_fd);
    return bears;
}
