/* The floor for listing a tree: depth first, each directory opened once, read with
 * getdents64 until the end, and entered when d_type says it is a directory. No stat, no
 * match, no output. Built with cc -static -O2; the tree is argv[1]. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

/* -1 when the directory cannot be opened: a walker skips it and goes on. */
static int walk(int parent, const char *name) {
    char buffer[32768];
    int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    for (;;) {
        ssize_t n = getdents64(fd, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        for (ssize_t at = 0; at < n;) {
            struct dirent64 *entry = (struct dirent64 *)(buffer + at);
            at += entry->d_reclen;
            const char *entry_name = entry->d_name;
            if (entry->d_type != DT_DIR || strcmp(entry_name, ".") == 0
                || strcmp(entry_name, "..") == 0) {
                continue;
            }
            walk(fd, entry_name);
        }
    }
    close(fd);
    return 0;
}

int main(int argc, char **argv) {
    if (argc != 2) {
        return 2;
    }
    return walk(AT_FDCWD, argv[1]) == 0 ? 0 : 1;
}
