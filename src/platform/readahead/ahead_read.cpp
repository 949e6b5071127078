// getdents64 on a descriptor from openat2: RESOLVE_BENEATH keeps the reader below the
// walk's first directory, RESOLVE_NO_SYMLINKS and O_NOFOLLOW follow no link, and
// RESOLVE_NO_XDEV crosses no mount (a mount point fails with EXDEV and is read no further).
#include "platform/readahead/ahead_read.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct HostDirent {
    std::uint64_t d_ino;
    std::int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

int open_beneath(int anchor_fd, const char *path) {
    open_how how;
    std::memset(&how, 0, sizeof how);
    how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV | RESOLVE_NO_MAGICLINKS;
    return static_cast<int>(
        syscall(SYS_openat2, anchor_fd, path[0] == '\0' ? "." : path, &how, sizeof how));
}

bool is_dot(const char *name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Keeps one subdirectory's name, while the block has room for it.
void keep(AheadWork *work, std::size_t *names_used, const char *name, std::size_t length) {
    if (work->count == ahead_most_children || *names_used + length > sizeof work->names) {
        return;
    }
    char *kept = work->names + *names_used;
    std::memcpy(kept, name, length);
    *names_used += length;
    AheadChild &child = work->children[work->count++];
    child.name = kept;
    child.length = length;
    ahead_key_of(kept, length, child.key);
}

void keep_subdirectories(AheadWork *work, long filled, std::size_t *names_used) {
    for (long at = 0; at < filled;) {
        const auto *record = reinterpret_cast<const HostDirent *>(work->buffer + at);
        at += record->d_reclen;
        if (record->d_type != DT_DIR || is_dot(record->d_name)) {
            continue;
        }
        const std::size_t length = std::strlen(record->d_name);
        if (length < ahead_name_room) {
            keep(work, names_used, record->d_name, length);
        }
    }
}

} // namespace

AheadReadResult ahead_read_directory(int anchor_fd, AheadWork *work) {
    work->count = 0;
    const int fd = open_beneath(anchor_fd, work->path);
    if (fd < 0) {
        return errno == EMFILE || errno == ENFILE ? ahead_read_out_of_fds
               : errno == ENOSYS                  ? ahead_read_unsupported
                                                  : ahead_read_done;
    }
    std::size_t names_used = 0;
    for (;;) {
        const long filled = syscall(SYS_getdents64, fd, work->buffer, sizeof work->buffer);
        if (filled < 0 && errno == EINTR) {
            continue;
        }
        if (filled <= 0) {
            break;
        }
        keep_subdirectories(work, filled, &names_used);
    }
    close(fd);
    std::sort(work->children, work->children + work->count, ahead_child_before);
    return ahead_read_done;
}
