/* The floor of one process per file: starts a program N times with posix_spawn, as
 * kv-zapr starts its interpreter, waiting for each. Usage: spawn N program [argument ...] */
#define _GNU_SOURCE
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

extern char **environ;

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: spawn N program [argument ...]\n");
        return 2;
    }
    long n = strtol(argv[1], NULL, 10);
    for (long i = 0; i < n; i++) {
        pid_t pid;
        int status;
        if (posix_spawn(&pid, argv[2], NULL, NULL, argv + 2, environ) != 0 ||
            waitpid(pid, &status, 0) < 0) {
            perror(argv[2]);
            return 1;
        }
    }
    return 0;
}
