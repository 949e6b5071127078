// Resolution from the drive's root. Each directory is opened with O_NOFOLLOW from its
// parent's descriptor; a remembered host path is tried first with openat2 confined below
// the root and free of links, and trusted only when it reaches the directory listed.
#include "platform/resolve/resolve.h"
#include "platform/resolve/trash_dirs.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/drives/drives.h"
#include "platform/resolve/dir_reader.h"
#include "platform/resolve/dirent_trust.h"
#include "platform/resolve/name_memo.h"
#include "platform/resolve/short_names.h"
#include "platform/names/path_append.h"
#include "platform/large_data.h"

namespace {

// The directory kept from the last resolution, beside the other small variables on a page
// a run has already written: a first read of a page never written maps it, and the first
// write then copies it.
struct CachedDir {
    bool held; // fd is open and the rest describes it
    char key[dos_max_path];
    int fd;
    int drive;
    int at_root;
    int unread; // nothing has read fd yet: its offset is at the start
    bool stated; // status holds the directory's statx; else its listing confirms it
    dev_t device;
    ino_t inode;
    struct statx status;
};

CachedDir cached = {};
// The kept directory's host path below its drive's root, "" for the root itself: 16 KiB of
// zeros, so it takes no room in the executable (and in what its seal hashes at every
// start), and a run that reaches only a root never touches its page.
KV_LARGE_DATA char kept_host[host_path_room];
bool openat2_missing = false;

int lookup_from(int dir_fd, DirOffset offset, const char *dos_name, char host_name[host_name_room]);

void close_cached() {
    if (cached.held) {
        close(cached.fd);
    }
    cached.held = false;
    cached.fd = -1;
    cached.unread = 0;
    cached.key[0] = '\0';
}

void fill(ReachedDir *out) {
    out->fd = cached.fd;
    out->drive = cached.drive;
    out->at_root = cached.at_root;
    out->host_path = cached.at_root ? "" : kept_host;
    out->device = cached.device;
    out->inode = cached.inode;
    out->status = cached.stated ? &cached.status : nullptr;
}

// The one statx of a directory reached: its identity, and what its "." entry lists.
int stat_directory(int fd) {
    return statx(fd, "", AT_EMPTY_PATH, host_stat_fields, &cached.status);
}

int open_beneath(int root_fd, const char *host_path) {
    if (openat2_missing) {
        return -1;
    }
    open_how how;
    std::memset(&how, 0, sizeof how);
    how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH;
    const long fd = syscall(SYS_openat2, root_fd, host_path, &how, sizeof how);
    if (fd < 0 && errno == ENOSYS) {
        openat2_missing = true;
    }
    return static_cast<int>(fd);
}

// The remembered way to the directory opened without crossing any mount, for a listing
// that confirms it by its own "." entry: on a device whose entries carry their directories'
// inode numbers, and that is the root's, the directory is then the one listed or none.
int open_unstated(int root_fd, int drive, const MemoHit &hit) {
    dev_t root_device = 0;
    if (openat2_missing || dirent_trust_known(hit.device, dirent_directories) != dirent_trusted ||
        !drive_root_device(drive, &root_device) || root_device != hit.device) {
        return -1;
    }
    open_how how;
    std::memset(&how, 0, sizeof how);
    how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH | RESOLVE_NO_XDEV;
    return static_cast<int>(syscall(SYS_openat2, root_fd, kept_host, &how, sizeof how));
}

// The remembered way to the directory, when it still reaches the directory listed.
int open_remembered(int root_fd, int drive, const char *dos_dir, ReachCheck check) {
    MemoHit hit;
    if (memo_take(dos_dir, kept_host, sizeof kept_host, &hit) == 0) {
        return -1;
    }
    cached.stated = true;
    if (check == reach_confirmed_by_listing) {
        const int fd = open_unstated(root_fd, drive, hit);
        if (fd >= 0) {
            cached.stated = false;
            cached.device = hit.device;
            cached.inode = hit.inode;
            return fd;
        }
    }
    const int fd = open_beneath(root_fd, kept_host);
    if (fd < 0) {
        return -1;
    }
    if (stat_directory(fd) != 0 ||
        makedev(cached.status.stx_dev_major, cached.status.stx_dev_minor) != hit.device ||
        cached.status.stx_ino != hit.inode) {
        close(fd);
        return -1;
    }
    return fd;
}

// The statx of a directory kept unstated, taken when a caller needs it: false, and the
// directory let go, when it is not the directory the way was remembered for.
bool state_cached() {
    if (cached.stated) {
        return true;
    }
    if (stat_directory(cached.fd) != 0 ||
        makedev(cached.status.stx_dev_major, cached.status.stx_dev_minor) != cached.device ||
        cached.status.stx_ino != cached.inode) {
        close_cached();
        return false;
    }
    cached.stated = true;
    return true;
}

// A failure that leaves errno as a host call would: ENOENT where no entry bears a name and
// ENOTUNIQ where two do, so that the caller tells both from a directory it may not read.
int fail_with(int error) {
    errno = error;
    return -1;
}

// Whether the directory opened under that host name is a Trash, which no path reaches into.
bool is_trash(int fd, const char *host_name) {
    const std::size_t length = std::strlen(host_name);
    if (length != 5 || std::memcmp(host_name, "Trash", 5) != 0) {
        return trash_dir_name(host_name, length, 0, 0); // told by the name alone
    }
    struct stat status; // the home Trash is told by its identity
    return fstat(fd, &status) == 0 && trash_dir_name(host_name, length, status.st_dev, status.st_ino);
}

// Opens the next directory down by its DOS name; -1 with errno set when no single real
// directory bears it or the host refuses to read or open it.
int open_component(int fd, const char *component, std::size_t length, std::size_t *at) {
    char dos_name[dos_name_room];
    if (length >= sizeof dos_name) {
        return fail_with(ENOENT);
    }
    std::memcpy(dos_name, component, length);
    dos_name[length] = '\0';
    char host_name[host_name_room];
    if (resolve_is_null_device(dos_name)) {
        return fail_with(ENOTDIR);
    }
    // Each directory on the way is read once, straight after it was opened.
    const int bearers = lookup_from(fd, dir_offset_at_start, dos_name, host_name);
    if (bearers != 1) {
        return bearers < 0 ? -1 : fail_with(bearers == 0 ? ENOENT : ENOTUNIQ);
    }
    if (!path_append(kept_host, sizeof kept_host, at, '/', host_name, std::strlen(host_name))) {
        return fail_with(ENOENT);
    }
    const int next = openat(fd, host_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return next < 0 || !is_trash(next, host_name) ? next : (close(next), fail_with(ENOENT));
}

int open_walking(int root_fd, const char *components) {
    int fd = openat(root_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::size_t at = 0;
    if (*components != '\0') {
        kept_host[0] = '\0';
    }
    const char *p = components;
    while (fd >= 0 && *p != '\0') {
        while (*p == '\\') {
            ++p;
        }
        const char *start = p;
        while (*p != '\0' && *p != '\\') {
            ++p;
        }
        if (p == start) {
            break;
        }
        const int next = open_component(fd, start, static_cast<std::size_t>(p - start), &at);
        close(fd);
        fd = next;
    }
    return fd;
}

} // namespace

int resolve_lookup(int dir_fd, const char *dos_name, char host_name[host_name_room]) {
    return lookup_from(dir_fd, resolve_take_offset(dir_fd), dos_name, host_name);
}

int resolve_lookup_one(int dir_fd, DirOffset offset, const char *dos_name,
                       char host_name[host_name_room]) {
    const int bearers = lookup_from(dir_fd, offset, dos_name, host_name);
    if (bearers == 1) {
        return 0;
    }
    dos_errno = bearers < 0    ? dos_path_not_found
                : bearers == 0 ? dos_file_not_found
                               : dos_ambiguous_name;
    return -1;
}

DirOffset resolve_take_offset(int dir_fd) {
    if (!cached.held || cached.fd != dir_fd || cached.unread == 0) {
        return dir_offset_unknown;
    }
    cached.unread = 0;
    return dir_offset_at_start;
}

namespace {

int lookup_from(int dir_fd, DirOffset offset, const char *dos_name,
                char host_name[host_name_room]) {
    DirReader *reader = dir_reader_shared();
    if (reader == nullptr || dir_reader_start(reader, dir_fd, offset) != 0) {
        return -1;
    }
    const ShortNames shorts = short_names_of_fd(dir_fd);
    int count = 0;
    DirEntry entry;
    int more = 1;
    while (count < 2 && (more = dir_reader_next(reader, &entry)) == 1) {
        const char *name = entry.name;
        if (is_dot_entry(name)) {
            continue;
        }
        const std::size_t length = entry.length;
        char bearer[dos_name_room];
        entry_dos_name(dir_fd, shorts, name, length, bearer);
        if (std::strcmp(bearer, dos_name) == 0) {
            if (count == 0) {
                std::memcpy(host_name, name, length + 1);
            }
            ++count;
        }
    }
    return more < 0 ? -1 : count;
}

} // namespace

int resolve_still_leads_to(int drive, const char *host_path, dev_t device, ino_t inode) {
    const int root_fd = drive_root_fd(drive);
    if (root_fd < 0) {
        return 0;
    }
    const int fd = open_beneath(root_fd, host_path[0] == '\0' ? "." : host_path);
    if (fd < 0) {
        return openat2_missing ? -1 : 0;
    }
    struct statx status;
    const bool same = statx(fd, "", AT_EMPTY_PATH, STATX_INO, &status) == 0 &&
                      makedev(status.stx_dev_major, status.stx_dev_minor) == device &&
                      status.stx_ino == inode;
    close(fd);
    return same ? 1 : 0;
}

void resolve_forget() {
    close_cached();
}

// Whether the drive of the directory kept is still valid; when it is not, the directory
// is let go, since nothing of an invalid drive may be reached any more.
bool cached_drive_valid() {
    if (drive_root_fd(cached.drive) >= 0) {
        return true;
    }
    close_cached();
    return false;
}

namespace {

int reach_directory(const char *dos_dir, ReachedDir *out, ReachCheck check) {
    if (cached.held && std::strcmp(cached.key, dos_dir) == 0 && cached_drive_valid() &&
        (check == reach_confirmed_by_listing || state_cached())) {
        fill(out);
        return 0;
    }
    close_cached();
    const int drive = drive_of_path(dos_dir);
    if (drive < 0 || std::strlen(dos_dir) >= sizeof cached.key) {
        dos_errno = drive < 0 ? dos_invalid_drive : dos_path_too_long;
        return -1;
    }
    const char *components = dos_dir + 2;
    const int at_root = components[0] == '\0' || std::strcmp(components, "\\") == 0;
    // A directory just listed is reached by the root's descriptor; a path walked from the
    // root by its names is walked only from a root whose name was looked at now.
    int root_fd = at_root ? drive_root_fd(drive) : drive_root_fd_recent(drive);
    if (root_fd < 0) {
        return -1;
    }
    int fd = at_root ? -1 : open_remembered(root_fd, drive, dos_dir, check);
    if (fd < 0 && !at_root) {
        root_fd = drive_root_fd(drive);
        if (root_fd < 0) {
            return -1;
        }
    }
    if (fd < 0) {
        cached.stated = true;
        fd = open_walking(root_fd, components);
        if (fd >= 0 && stat_directory(fd) != 0) {
            close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        dos_errno = resolve_error_of(errno);
        return -1;
    }
    std::memcpy(cached.key, dos_dir, std::strlen(dos_dir) + 1);
    cached.held = true;
    cached.fd = fd;
    cached.drive = drive;
    cached.at_root = at_root;
    cached.unread = 1;
    if (cached.stated) {
        cached.device = makedev(cached.status.stx_dev_major, cached.status.stx_dev_minor);
        cached.inode = cached.status.stx_ino;
    }
    fill(out);
    return 0;
}

} // namespace

int resolve_error_of(int host_error) {
    switch (host_error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP: // a link where a directory was looked for: never followed
        return dos_path_not_found;
    case EACCES:
    case EPERM:
        return dos_access_denied;
    case EMFILE:
    case ENFILE:
        return dos_too_many_open;
    case ENOMEM:
        return dos_no_memory;
    case ENOTUNIQ: // two entries bear the directory's DOS name
        return dos_ambiguous_name;
    default:
        return dos_read_fault;
    }
}

int resolve_directory(const char *dos_dir, ReachedDir *out) {
    return reach_directory(dos_dir, out, reach_stated);
}

int resolve_directory_to_list(const char *dos_dir, ReachedDir *out) {
    return reach_directory(dos_dir, out, reach_confirmed_by_listing);
}

int resolve_kept_fd(const char *dos_dir) {
    return cached.held && std::strcmp(cached.key, dos_dir) == 0 && cached_drive_valid()
               ? cached.fd
               : -1;
}
