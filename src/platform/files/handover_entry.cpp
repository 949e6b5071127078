// The interpreter's side of the handover: the entry the program confirmed, reached by the
// host path the program listed it under instead of by reading every directory on the way.
// As with the program's own remembered paths, the directory is opened below the drive's
// root with no link followed and trusted only while it is the inode listed; each host name
// on the way must bear the DOS name the path gives it, and the entry must be the inode the
// program listed. The name's uniqueness is the program's word (it watched the directory
// from before its listing); where it does not vouch for it, or the entry is not under its
// listed host name, the name is looked up in that directory by listing it, with
// resolution's refusals. A handover for the path never lets the deletion reach another
// entry or another directory: where the one listed cannot be reached, the deletion is
// refused. A handover for another path is ignored.
#include "platform/files/handover.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/drives/drives.h"

namespace {

struct Handover {
    std::uint64_t device;
    std::uint64_t inode;
    std::uint64_t dir_inode;
    std::uint64_t alone;   // 1: the name was the only one of its kind, as the program saw
    std::uint64_t kind;    // a HandedKind
    const char *host_path; // below the drive's root; the entry's name last
};

int held_dir = -1; // the directory the handover reached, kept for the unlink

// Reads a decimal number up to the next '|': the text after it, or null.
const char *number_field(const char *text, std::uint64_t *value) {
    if (*text < '0' || *text > '9') {
        return nullptr;
    }
    errno = 0;
    char *end = nullptr;
    *value = std::strtoull(text, &end, 10);
    return errno == 0 && end != nullptr && *end == '|' ? end + 1 : nullptr;
}

// The handover when it names full_path; false for any other path, or a malformed one.
bool handover_for(const char *full_path, Handover *out) {
    const char *text = std::getenv(handover_variable);
    if (text == nullptr) {
        return false;
    }
    const std::size_t path_length = std::strlen(full_path);
    if (std::strncmp(text, full_path, path_length) != 0 || text[path_length] != '|') {
        return false;
    }
    const char *rest = number_field(text + path_length + 1, &out->device);
    rest = rest == nullptr ? nullptr : number_field(rest, &out->inode);
    rest = rest == nullptr ? nullptr : number_field(rest, &out->dir_inode);
    rest = rest == nullptr ? nullptr : number_field(rest, &out->alone);
    rest = rest == nullptr ? nullptr : number_field(rest, &out->kind);
    out->host_path = rest;
    return rest != nullptr && out->alone <= 1 && rest[0] != '\0' &&
           std::strlen(rest) < host_path_room;
}

// Whether each host name of host_path bears the DOS name of the same place in dos_rest
// (the DOS path after "X:\"), with as many names on each side and none "." or "..".
bool names_agree(const char *host_path, const char *dos_rest) {
    const char *host = host_path;
    const char *dos = dos_rest;
    for (;;) {
        const char *host_end = std::strchr(host, '/');
        const char *dos_end = std::strchr(dos, '\\');
        const std::size_t host_length = host_end == nullptr ? std::strlen(host) : host_end - host;
        const std::size_t dos_length = dos_end == nullptr ? std::strlen(dos) : dos_end - dos;
        if (host_length == 0 || host_length >= host_name_room || dos_length >= dos_name_room ||
            (host[0] == '.' && (host_length == 1 || (host_length == 2 && host[1] == '.')))) {
            return false;
        }
        char bearer[dos_name_room];
        host_dos_name(host, host_length, bearer);
        if (std::strlen(bearer) != dos_length || std::memcmp(bearer, dos, dos_length) != 0) {
            return false;
        }
        if ((host_end == nullptr) != (dos_end == nullptr)) {
            return false;
        }
        if (host_end == nullptr) {
            return true;
        }
        host = host_end + 1;
        dos = dos_end + 1;
    }
}

// The directory at host_dir below the root, no link followed and nothing above the root
// reached, while it is the inode listed: its descriptor, or -1. Where the host has no
// openat2, the directory is reached by resolving full_path instead, and held the same way.
int open_listed_dir(int root_fd, const char *host_dir, const char *full_path,
                    const Handover &handover) {
    int fd;
    if (host_dir[0] == '\0') {
        fd = openat(root_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } else {
        open_how how;
        std::memset(&how, 0, sizeof how);
        how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH;
        fd = static_cast<int>(syscall(SYS_openat2, root_fd, host_dir, &how, sizeof how));
        ReachedDir reached;
        if (fd < 0 && errno == ENOSYS && resolve_parent(full_path, &reached) != nullptr) {
            fd = fcntl(reached.fd, F_DUPFD_CLOEXEC, 0);
        }
    }
    struct stat status;
    if (fd >= 0 &&
        (fstat(fd, &status) != 0 || static_cast<std::uint64_t>(status.st_dev) != handover.device ||
         static_cast<std::uint64_t>(status.st_ino) != handover.dir_inode)) {
        close(fd);
        fd = -1;
    }
    return fd;
}

// Whether an entry's status is that of the entry listed. The inode alone is compared:
// within the directory listed only a mount point, never deleted, is on another device, and
// some file systems give files a device of their own.
bool is_listed_entry(const struct stat &status, const Handover &handover) {
    const std::uint64_t kind = S_ISREG(status.st_mode)   ? handed_file
                               : S_ISLNK(status.st_mode) ? handed_link
                                                         : handed_other;
    return static_cast<std::uint64_t>(status.st_ino) == handover.inode && kind == handover.kind;
}

// Whether host_name in dir_fd is the entry the program vouched for, with its status.
bool is_vouched_entry(int dir_fd, const char *host_name, const Handover &handover,
                      struct stat *status) {
    return handover.alone == 1 && fstatat(dir_fd, host_name, status, AT_SYMLINK_NOFOLLOW) == 0 &&
           is_listed_entry(*status, handover);
}

} // namespace

int handover_entry(const char *full_path, ReachedEntry *out) {
    Handover handover;
    const char *name = std::strrchr(full_path, '\\');
    const int drive = drive_of_path(full_path);
    if (name == nullptr || drive < 0 || full_path[2] != '\\' || resolve_is_null_device(name + 1) ||
        !handover_for(full_path, &handover) || !names_agree(handover.host_path, full_path + 3)) {
        return 0;
    }
    const int root_fd = drive_root_fd(drive);
    if (root_fd < 0) {
        return -1;
    }
    const char *slash = std::strrchr(handover.host_path, '/');
    const char *host_name = slash == nullptr ? handover.host_path : slash + 1;
    const std::size_t dir_length =
        slash == nullptr ? 0 : static_cast<std::size_t>(slash - handover.host_path);
    // On the heap: a frame of the path's full room would cost the interpreter a page fault
    // at every start, handover or none.
    char *host_dir = static_cast<char *>(std::malloc(dir_length + 1));
    if (host_dir == nullptr) {
        dos_errno = dos_no_memory;
        return -1;
    }
    std::memcpy(host_dir, handover.host_path, dir_length);
    host_dir[dir_length] = '\0';
    if (held_dir >= 0) {
        close(held_dir);
    }
    held_dir = open_listed_dir(root_fd, host_dir, full_path, handover);
    std::free(host_dir);
    // The program checked that the path led to the directory it listed; where it no longer
    // does, resolving the path afresh would reach into whatever took the directory's place.
    if (held_dir < 0) {
        dos_errno = dos_path_not_found;
        return -1;
    }
    struct stat status;
    char found[host_name_room];
    if (!is_vouched_entry(held_dir, host_name, handover, &status)) {
        // Not vouched for: the name is looked up in the listed directory alone, with
        // resolution's refusals.
        if (resolve_lookup_one(held_dir, name + 1, found) != 0) {
            return -1;
        }
        // What bears the name now is not the entry confirmed (a file renamed over it, a
        // link put in its place): it was never listed, so it stays.
        if (fstatat(held_dir, found, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !is_listed_entry(status, handover)) {
            dos_errno = dos_file_not_found;
            return -1;
        }
        host_name = found;
    }
    out->parent = {held_dir,
                   drive,
                   dir_length == 0 ? 1 : 0,
                   handover.host_path,
                   static_cast<dev_t>(handover.device),
                   static_cast<ino_t>(handover.dir_inode),
                   nullptr};
    std::memcpy(out->host_name, host_name, std::strlen(host_name) + 1);
    out->kind = S_ISDIR(status.st_mode) ? entry_directory : entry_file;
    out->mode = status.st_mode;
    return 1;
}
