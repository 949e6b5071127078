// The walk from the root by the host names of the path, each opened O_PATH without
// following a link, and the directory reached told by its device and inode.
#include "platform/drives/path_leads_to.h"

#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The directory named by one host name below dir_fd, or -1.
int open_below(int dir_fd, const char *name, std::size_t length) {
    char component[NAME_MAX + 1];
    if (length == 0 || length > NAME_MAX) {
        return -1;
    }
    std::memcpy(component, name, length);
    component[length] = '\0';
    return openat(dir_fd, component, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

bool host_path_leads_to(int root_fd, const char *below, dev_t device, ino_t inode) {
    int fd = -1;
    for (const char *p = below; *p != '\0';) {
        const char *end = std::strchr(p, '/');
        const std::size_t length =
            end == nullptr ? std::strlen(p) : static_cast<std::size_t>(end - p);
        const int next = open_below(fd < 0 ? root_fd : fd, p, length);
        if (fd >= 0) {
            close(fd);
        }
        if (next < 0) {
            return false;
        }
        fd = next;
        p = end == nullptr ? p + length : end + 1;
    }
    struct stat reached;
    const bool same = fstat(fd < 0 ? root_fd : fd, &reached) == 0 && reached.st_dev == device &&
                      reached.st_ino == inode;
    if (fd >= 0) {
        close(fd);
    }
    return same;
}
