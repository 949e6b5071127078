// DOS handle services over host descriptors. Every descriptor made here is close-on-exec,
// but for the standard ones that a force writes onto, which the child must inherit.
#include "platform/dos.h"
#include "platform/resolve/handles_host.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

int handle_error(int error) {
    dos_errno = error == EMFILE ? dos_too_many_open : dos_invalid_handle;
    return -1;
}

} // namespace

int host_dup(int handle) {
    int copy = fcntl(handle, F_DUPFD_CLOEXEC, 3);
    return copy < 0 ? handle_error(errno) : copy;
}

int dos_force_dup(int source, int target) {
    if (source == target) {
        return fcntl(source, F_GETFD) < 0 ? handle_error(errno) : 0;
    }
    int flags = target <= 2 ? 0 : O_CLOEXEC;
    while (dup3(source, target, flags) < 0) {
        if (errno != EINTR && errno != EBUSY) {
            return handle_error(errno);
        }
    }
    return 0;
}

int dos_close(int handle) {
    // Linux releases the descriptor even when close reports EINTR: never retry.
    if (close(handle) != 0 && errno != EINTR) {
        return handle_error(errno);
    }
    return 0;
}
