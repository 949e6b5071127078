// The platform's directory reader on a descriptor from openat2: RESOLVE_BENEATH keeps the
// reader below the walk's first directory, RESOLVE_NO_SYMLINKS and O_NOFOLLOW follow no
// link, and RESOLVE_NO_XDEV crosses no mount (a mount point fails with EXDEV and is read
// no further).
#include "platform/readahead/ahead_read.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int open_beneath(int anchor_fd, const char *path) {
    open_how how;
    std::memset(&how, 0, sizeof how);
    how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV | RESOLVE_NO_MAGICLINKS;
    return static_cast<int>(
        syscall(SYS_openat2, anchor_fd, path[0] == '\0' ? "." : path, &how, sizeof how));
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

} // namespace

AheadReadResult ahead_read_directory(int anchor_fd, AheadWork *work) {
    work->count = 0;
    const int fd = open_beneath(anchor_fd, work->path);
    if (fd < 0) {
        return errno == EMFILE || errno == ENFILE ? ahead_read_out_of_fds
               : errno == ENOSYS                  ? ahead_read_unsupported
                                                  : ahead_read_done;
    }
    // A reader of its own: the platform's shared one belongs to the walk's thread.
    dir_reader_start(&work->reader, fd, dir_offset_at_start);
    std::size_t names_used = 0;
    DirEntry entry;
    while (dir_reader_next(&work->reader, &entry) == 1) {
        if (entry.type == DT_DIR && !is_dot_entry(entry.name) && entry.length < ahead_name_room) {
            keep(work, &names_used, entry.name, entry.length);
        }
    }
    close(fd);
    std::sort(work->children, work->children + work->count, ahead_child_before);
    return ahead_read_done;
}
