/*
 * Retries write until the buffer is used up, sleeping in poll while a non-blocking descriptor is
 * full.
 */
#include "platform/console/host_io.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

int host_write_all(int fd, const char *text, std::size_t length) {
    while (length > 0) {
        const ssize_t written = write(fd, text, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A descriptor left non-blocking by whoever shares it: wait until it takes more.
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            struct pollfd ready = {fd, POLLOUT, 0};
            if (poll(&ready, 1, -1) >= 0 || errno == EINTR) {
                continue;
            }
            return -1;
        }
        // A write that takes 0 bytes fails too, since retrying could loop for ever.
        if (written <= 0) {
            return -1;
        }
        // If 200 of 512 bytes went out, the next write starts at offset 200 with 312 left.
        text += written;
        length -= static_cast<std::size_t>(written);
    }
    return 0;
}
