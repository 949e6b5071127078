/* The floor for kv-zapr's start: a dynamically linked program that reads its own
 * executable once, as kv-zapr does to check its seal, and does nothing else. */
#include <fcntl.h>
#include <unistd.h>

int main(void) {
    char buffer[65536];
    int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 1;
    }
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
    close(fd);
    return 0;
}
