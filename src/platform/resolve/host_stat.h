// statx with every C library the platform is built against: musl (which the interpreter
// is linked with) has no wrapper of its own, so it gets the kernel's record and the call.
#pragma once

#include <sys/stat.h>

#if !defined(__GLIBC__)
#include <linux/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// The call bears its record's name, as in glibc, which -Wshadow takes for hiding the
// record's constructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
inline int statx(int dir_fd, const char *path, int flags, unsigned mask, struct statx *out) {
    return static_cast<int>(syscall(SYS_statx, dir_fd, path, flags, mask, out));
}
#pragma GCC diagnostic pop
#endif
