// A file's identity. The inode number alone does not tell a file from the one made next
// in its place: ext2 and ext4 give the freed number again at once. A file handle carries
// the inode's generation as well, but only some file systems make it so (FUSE may encode
// a generation of 0, an overlay without nfs_export gives none); elsewhere a file made
// after the offer is told by its status-change time, which the file system stamps from a
// coarse clock never ahead of the real one, once the offered file's own stamp lies before
// the offer's tick.
#include "platform/handover/file_identity.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "platform/handover/handover.h"
#include "platform/resolve/host_stat.h"

namespace {

constexpr unsigned needed = STATX_TYPE | STATX_MODE | STATX_INO | STATX_NLINK | STATX_SIZE |
                            STATX_CTIME;

// The kernel's record for name_to_handle_at, with room for the largest handle.
struct HostHandle {
    unsigned int bytes;
    int type;
    unsigned char value[dos_handle_room];
};

// The file systems whose handles carry the inode's generation, so that a handle is never
// given again to another file.
bool handle_trusted(unsigned long type) {
    switch (type) {
    case 0xEF53:     // ext2, ext3, ext4
    case 0x58465342: // xfs
    case 0x9123683E: // btrfs
    case 0x01021994: // tmpfs
    case 0xF2F52010: // f2fs
        return true;
    default:
        return false;
    }
}

FileSystemClass class_of(unsigned long type) {
    switch (type) {
    case 0x6969: // NFS
        return file_system_nfs;
    case 0x65735546: // FUSE
    case 0x517B:     // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x00C36400: // Ceph
    case 0x5346414F: // AFS
    case 0x73757245: // Coda
    case 0x01021997: // 9P
        return file_system_remote;
    default:
        return file_system_local;
    }
}

DosStamp stamp_of(const struct statx_timestamp &stamp) {
    return {static_cast<std::int64_t>(stamp.tv_sec), stamp.tv_nsec};
}

bool same_stamp(const DosStamp &a, const DosStamp &b) {
    return a.seconds == b.seconds && a.nanoseconds == b.nanoseconds;
}

bool before(const DosStamp &a, const DosStamp &b) {
    return a.seconds < b.seconds || (a.seconds == b.seconds && a.nanoseconds < b.nanoseconds);
}

// The handle of the entry the descriptor holds, where its file system is trusted to keep
// handles apart; none elsewhere, or where the file system gives none.
void take_handle(int fd, unsigned long type, DosFileIdentity *out) {
    out->handle_length = 0;
    out->handle_type = 0;
    if (!handle_trusted(type)) {
        return;
    }
    HostHandle handle{};
    handle.bytes = dos_handle_room;
    int mount_id = 0;
    // The call takes no AT_SYMLINK_NOFOLLOW: the descriptor is the entry itself.
    if (syscall(SYS_name_to_handle_at, fd, "", &handle, &mount_id, AT_EMPTY_PATH) != 0 ||
        handle.bytes == 0 || handle.bytes > dos_handle_room) {
        return;
    }
    out->handle_type = handle.type;
    out->handle_length = handle.bytes;
    std::memcpy(out->handle, handle.value, handle.bytes);
}

} // namespace

int status_flags(FileSystemClass file_system) {
    return file_system == file_system_local ? 0 : AT_STATX_FORCE_SYNC;
}

int identity_of_entry(int dir_fd, const char *host_name, DosFileIdentity *out,
                      FileSystemClass *file_system, int *held) {
    const int fd = openat(dir_fd, host_name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct statfs where;
    struct statx status;
    bool read = fstatfs(fd, &where) == 0;
    const FileSystemClass class_here = read ? class_of(static_cast<unsigned long>(where.f_type))
                                            : file_system_local;
    read = read && statx(fd, "", AT_EMPTY_PATH | status_flags(class_here), needed | STATX_BTIME,
                         &status) == 0;
    if (!read || (status.stx_mask & needed) != needed) {
        const int error = read ? EIO : errno;
        close(fd);
        errno = error;
        return -1;
    }
    *out = {};
    out->device = makedev(status.stx_dev_major, status.stx_dev_minor);
    out->inode = status.stx_ino;
    out->kind = handed_kind_of_mode(status.stx_mode);
    out->mode = status.stx_mode;
    out->link_count = status.stx_nlink;
    out->changed = stamp_of(status.stx_ctime);
    out->born_kept = (status.stx_mask & STATX_BTIME) != 0 ? 1 : 0;
    out->born = out->born_kept != 0 ? stamp_of(status.stx_btime) : DosStamp{0, 0};
    out->size = status.stx_size;
    take_handle(fd, static_cast<unsigned long>(where.f_type), out);
    *file_system = class_here;
    if (held != nullptr) {
        *held = fd;
    } else {
        close(fd);
    }
    return 0;
}

bool same_file(const DosFileIdentity &offered, const DosFileIdentity &now) {
    if (offered.device != now.device || offered.inode != now.inode || offered.kind != now.kind) {
        return false;
    }
    if (offered.handle_length != 0) {
        return offered.handle_length == now.handle_length &&
               offered.handle_type == now.handle_type &&
               std::memcmp(offered.handle, now.handle, offered.handle_length) == 0;
    }
    return same_stamp(offered.changed, now.changed) && offered.born_kept == now.born_kept &&
           (offered.born_kept == 0 || same_stamp(offered.born, now.born)) &&
           offered.size == now.size;
}

// A stamp of whole seconds may come from a file system of whole seconds, or of two (FAT):
// only a change two seconds before the tick's second is surely older than the offer.
bool identity_settled(const DosFileIdentity &identity, const DosStamp &tick) {
    if (identity.handle_length != 0) {
        return true;
    }
    const DosStamp &changed = identity.changed;
    if (changed.nanoseconds == 0) {
        return changed.seconds + 2 <= tick.seconds;
    }
    return before(changed, tick);
}

Bearing name_bearing(int dir_fd, const char *host_name, const DosFileIdentity &identity,
                     DosFileIdentity *now) {
    DosFileIdentity read;
    DosFileIdentity *into = now != nullptr ? now : &read;
    FileSystemClass file_system;
    if (identity_of_entry(dir_fd, host_name, into, &file_system, nullptr) != 0) {
        return errno == ENOENT ? bears_nothing : bearing_unknown;
    }
    return same_file(identity, *into) ? bears_the_file : bears_another;
}

bool links_dropped(int held, int flags, const DosFileIdentity &identity) {
    struct statx status;
    if (statx(held, "", AT_EMPTY_PATH | flags, STATX_NLINK, &status) != 0) {
        return errno == ENOENT || errno == ESTALE;
    }
    return (status.stx_mask & STATX_NLINK) != 0 && status.stx_nlink < identity.link_count;
}
