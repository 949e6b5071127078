// The interpreter's side of the handover: the entry the program confirmed, reached by the
// host path the program listed it under instead of by reading every directory on the way.
// As with the program's own remembered paths, the directory is opened below the drive's
// root with no link followed and trusted only while it is the inode listed; each host name
// on the way must bear the DOS name the path gives it, and the entry must still be the file
// the program offered (its own device and inode, and its handle or stamps). The name's
// uniqueness is the program's
// word (it watched the directory from before its listing, and hands the watch over, so a
// name come in since is seen); where it does not vouch for it,
// or the entry is not under its listed host name, the name is looked up in that directory
// by listing it, with resolution's refusals. A handover for the path never lets the
// deletion reach another entry or another directory: where the one listed cannot be
// reached, or the handover cannot be read, the deletion is refused. A handover for another
// path is ignored.
#include "platform/handover/handover.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/drives/drives.h"
#include "platform/handover/file_identity.h"
#include "platform/handover/handover_text.h"
#include "platform/handover/short_name_check.h"

namespace {

int held_dir = -1; // the directory the handover reached, kept for the unlink
char *held_host_dir = nullptr; // its host path below the root, for the entry's parent

// Whether each host name of host_path bears the DOS name of the same place in dos_rest
// (the DOS path after "X:\"), with as many names on each side and none "." or "..". A name
// whose own DOS name differs may bear its file system's short name on the drive.
bool names_agree(int drive, const char *host_path, const char *dos_rest) {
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
        if ((std::strlen(bearer) != dos_length || std::memcmp(bearer, dos, dos_length) != 0) &&
            !bears_short_name(drive, host_path, static_cast<std::size_t>(host - host_path),
                              host_length, dos, dos_length)) {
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
// reached, while it is the inode listed: its descriptor, or -1, and where its offset stands.
// Where the host has no openat2, the directory is reached by resolving full_path instead, and
// held the same way.
int open_listed_dir(int root_fd, const char *host_dir, const char *full_path,
                    const HandedEntry &handover, DirOffset *offset) {
    int fd;
    *offset = dir_offset_at_start;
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
            // The copy shares the offset of the descriptor resolution may have read.
            fd = fcntl(reached.fd, F_DUPFD_CLOEXEC, 0);
            *offset = dir_offset_unknown;
        }
    }
    struct stat status;
    if (fd >= 0 &&
        (fstat(fd, &status) != 0 ||
         static_cast<std::uint64_t>(status.st_dev) != handover.dir_device ||
         static_cast<std::uint64_t>(status.st_ino) != handover.dir_inode)) {
        close(fd);
        fd = -1;
    }
    return fd;
}

// Whether the watch the program handed over still holds nothing: a name that came into the
// directory after the program vouched that the entry's was alone waits there unread. No
// watch, or anything else at its descriptor, vouches for nothing.
bool handed_watch_quiet() {
    static const char inotify[] = "anon_inode:inotify";
    char path[32];
    const int watch = handed_watch_fd();
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", watch);
    char target[sizeof inotify];
    const ssize_t length = readlink(path, target, sizeof target);
    if (length != static_cast<ssize_t>(sizeof inotify - 1) ||
        std::memcmp(target, inotify, sizeof inotify - 1) != 0) {
        return false;
    }
    int waiting = 0;
    return ioctl(watch, FIONREAD, &waiting) == 0 && waiting == 0;
}

// Whether host_name in dir_fd is the file offered, with what was read of it in *now. A
// file made anew in its place bears another handle, or later stamps; one renamed over it
// from another layer of an overlay may bear its inode number, on another device.
bool is_offered_file(int dir_fd, const char *host_name, const HandedEntry &handover,
                     DosFileIdentity *now) {
    return name_bearing(dir_fd, host_name, handover.file, now) == bears_the_file;
}

} // namespace

int handover_entry(const char *full_path, ReachedEntry *out) {
    const char *name = std::strrchr(full_path, '\\');
    const int drive = drive_of_path(full_path);
    if (name == nullptr || drive < 0 || full_path[2] != '\\' || resolve_is_null_device(name + 1)) {
        return 0;
    }
    HandedEntry handover;
    const char *host_path = nullptr;
    const HandoverReading reading =
        handover_read(std::getenv(handover_variable), full_path, &handover, &host_path);
    if (reading == handover_absent) {
        return 0;
    }
    // A handover for this path that cannot be read whole, or whose host names do not bear
    // its DOS names, is not the program's: what bears the name might never have been listed.
    if (reading != handover_taken || !names_agree(drive, host_path, full_path + 3)) {
        dos_errno = dos_file_not_found;
        return -1;
    }
    const int root_fd = drive_root_fd(drive);
    if (root_fd < 0) {
        return -1;
    }
    const char *slash = std::strrchr(host_path, '/');
    const char *host_name = slash == nullptr ? host_path : slash + 1;
    const std::size_t dir_length =
        slash == nullptr ? 0 : static_cast<std::size_t>(slash - host_path);
    // On the heap: a frame of the path's full room would cost the interpreter a page fault
    // at every start, handover or none.
    char *host_dir = static_cast<char *>(std::malloc(dir_length + 1));
    if (host_dir == nullptr) {
        dos_errno = dos_no_memory;
        return -1;
    }
    std::memcpy(host_dir, host_path, dir_length);
    host_dir[dir_length] = '\0';
    if (held_dir >= 0) {
        close(held_dir);
    }
    DirOffset offset;
    held_dir = open_listed_dir(root_fd, host_dir, full_path, handover, &offset);
    std::free(held_host_dir);
    held_host_dir = host_dir;
    // The program checked that the path led to the directory it listed; where it no longer
    // does, resolving the path afresh would reach into whatever took the directory's place.
    if (held_dir < 0) {
        dos_errno = dos_path_not_found;
        return -1;
    }
    DosFileIdentity now;
    char found[host_name_room];
    if (handover.alone != 1 || !handed_watch_quiet() ||
        !is_offered_file(held_dir, host_name, handover, &now)) {
        // Not vouched for, or not the entry listed under its listed host name: the name is
        // looked up in the listed directory alone, with resolution's refusals.
        if (resolve_lookup_one(held_dir, offset, name + 1, found) != 0) {
            return -1;
        }
        // What bears the name now is not the file offered (a file renamed over it, a link
        // put in its place, a file made anew that was given its inode number): it was
        // never offered, so it stays.
        if (!is_offered_file(held_dir, found, handover, &now)) {
            dos_errno = dos_file_not_found;
            return -1;
        }
        host_name = found;
    }
    out->parent = {held_dir,
                   drive,
                   dir_length == 0 ? 1 : 0,
                   held_host_dir,
                   static_cast<dev_t>(handover.dir_device),
                   static_cast<ino_t>(handover.dir_inode),
                   nullptr};
    std::memcpy(out->host_name, host_name, std::strlen(host_name) + 1);
    out->kind = S_ISDIR(now.mode) ? entry_directory : entry_file;
    out->mode = static_cast<mode_t>(now.mode);
    return 1;
}
