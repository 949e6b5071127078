/*
 * Repeats write until no bytes remain; a zero result fails like an error, so the loop cannot spin
 * on it.
 */
#include "platform/console/host_io.h"

#include <cerrno>
#include <unistd.h>

int host_write_all(int fd, const char *text, std::size_t length) {
    while (length > 0) {
        const ssize_t written = write(fd, text, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return -1;
        }
        text += written;
        length -= static_cast<std::size_t>(written);
    }
    return 0;
}
