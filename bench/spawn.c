/* The floor of one process per file: starts a program N times, waiting for each, with
 * posix_spawn or with vfork (as kv-zapr starts its interpreter).
 * Usage: spawn [--vfork] N program [argument ...] */
#define _GNU_SOURCE
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

static pid_t start(int use_vfork, char **argv) {
    pid_t pid;
    if (!use_vfork) {
        return posix_spawn(&pid, argv[0], NULL, NULL, argv, environ) == 0 ? pid : -1;
    }
    pid = vfork();
    if (pid == 0) {
        execve(argv[0], argv, environ);
        _exit(127);
    }
    return pid;
}

int main(int argc, char **argv) {
    int use_vfork = argc > 1 && strcmp(argv[1], "--vfork") == 0;
    if (argc < 3 + use_vfork) {
        fprintf(stderr, "usage: spawn [--vfork] N program [argument ...]\n");
        return 2;
    }
    long n = strtol(argv[1 + use_vfork], NULL, 10);
    for (long i = 0; i < n; i++) {
        int status;
        pid_t pid = start(use_vfork, argv + 2 + use_vfork);
        if (pid < 0 || waitpid(pid, &status, 0) < 0 || status != 0) {
            perror(argv[2 + use_vfork]);
            return 1;
        }
    }
    return 0;
}
