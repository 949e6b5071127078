// Short names are read with lgetxattr on the entry's path through the directory's descriptor
// in /proc, so the name is looked up in the directory listed and its last part, a link
// perhaps, is never followed.
#include "platform/resolve/short_names.h"

#include <cerrno>
#include <cstdio>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <sys/xattr.h>

#ifndef FUSE_SUPER_MAGIC
#define FUSE_SUPER_MAGIC 0x65735546
#endif

namespace {

constexpr char attribute[] = "system.ntfs_dos_name";

struct Verdict {
    dev_t device;
    ShortNames names;
};

// A walk meets few devices; one beyond these is taken to keep no short names.
constexpr int verdict_room = 16;
Verdict verdicts[verdict_room];
int verdict_count = 0;

// ntfs-3g mounts a disk as fuseblk, whose device is the disk's own; plain FUSE file systems
// have an anonymous device (major 0). Its directories answer the attribute with a short name
// or ENODATA, and the volume's root with EPERM, since a root has no short name.
ShortNames probe(int dir_fd, dev_t device) {
    struct statfs about;
    if (major(device) == 0 || fstatfs(dir_fd, &about) != 0 ||
        static_cast<unsigned long>(about.f_type) != FUSE_SUPER_MAGIC) {
        return short_names_none;
    }
    // By the descriptor's own entry in /proc, followed to the directory: fgetxattr would
    // refuse a descriptor opened for its path alone.
    char path[32];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", dir_fd);
    char value[dos_name_room];
    const ssize_t got = getxattr(path, attribute, value, sizeof value);
    return got >= 0 || errno == ENODATA || errno == ERANGE || errno == EPERM ? short_names_kept
                                                                             : short_names_none;
}

} // namespace

ShortNames short_names_of(int dir_fd, dev_t device) {
    for (int i = 0; i < verdict_count; ++i) {
        if (verdicts[i].device == device) {
            return verdicts[i].names;
        }
    }
    if (verdict_count == verdict_room) {
        return short_names_none;
    }
    verdicts[verdict_count] = {device, probe(dir_fd, device)};
    return verdicts[verdict_count++].names;
}

ShortNames short_names_of_fd(int dir_fd) {
    struct stat status;
    return fstat(dir_fd, &status) == 0 ? short_names_of(dir_fd, status.st_dev) : short_names_none;
}

bool short_name_read(int dir_fd, const char *host_name, char out[dos_name_room]) {
    char path[40 + 256];
    const int length = std::snprintf(path, sizeof path, "/proc/self/fd/%d/%s", dir_fd, host_name);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof path) {
        return false;
    }
    // One byte more than a DOS name holds, so a longer value is told by its length.
    char value[dos_name_room];
    const ssize_t got = lgetxattr(path, attribute, value, sizeof value);
    return got > 0 && short_dos_name(value, static_cast<std::size_t>(got), out);
}

NameKind entry_dos_name(int dir_fd, ShortNames where, const char *host_name, std::size_t length,
                        char out[dos_name_room]) {
    if (where == short_names_kept && short_name_read(dir_fd, host_name, out)) {
        return name_short;
    }
    return host_dos_name(host_name, length, out);
}

void short_names_forget() {
    verdict_count = 0;
}
