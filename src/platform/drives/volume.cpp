// The drive's disk, asked of its root's descriptor (opened O_PATH, which fstat and
// fstatvfs accept), never of its name again.
#include "platform/dos.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include "platform/drives/drives.h"

int dos_volume_serial(int drive, std::uint32_t *serial) {
    const int fd = drive_root_fd(drive);
    struct stat status;
    if (fd < 0 || fstat(fd, &status) != 0) {
        dos_errno = dos_invalid_drive;
        return -1;
    }
    *serial = ((major(status.st_dev) & 0xFFFFu) << 16) | (minor(status.st_dev) & 0xFFFFu);
    return 0;
}

int dos_disk_free(int drive, std::uint64_t *bytes) {
    const int fd = drive_root_fd(drive);
    struct statvfs status;
    if (fd < 0 || fstatvfs(fd, &status) != 0) {
        dos_errno = dos_invalid_drive;
        return -1;
    }
    *bytes = static_cast<std::uint64_t>(status.f_bavail) * status.f_frsize;
    return 0;
}
