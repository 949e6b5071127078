// Starting a child with posix_spawn: no host shell in between, nothing inherited that the
// child should not have.
#include "platform/child.h"
#include "platform/dos.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace {

int set_up_attributes(posix_spawnattr_t *attributes) {
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    if (posix_spawnattr_init(attributes) != 0) {
        return -1;
    }
    if (posix_spawnattr_setsigdefault(attributes, &all) != 0 ||
        posix_spawnattr_setsigmask(attributes, &none) != 0 ||
        posix_spawnattr_setflags(attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) != 0) {
        posix_spawnattr_destroy(attributes);
        return -1;
    }
    return 0;
}

// DOS's own EXEC errors for why the host could not start the program.
int start_error(int host_error) {
    switch (host_error) {
    case ENOMEM:
        return dos_no_memory;
    case E2BIG:
        return dos_bad_environment;
    case EACCES:
    case EPERM:
    case EISDIR:
        return dos_access_denied;
    case ENOEXEC:
        return dos_bad_format;
    default:
        return dos_file_not_found;
    }
}

} // namespace

int host_spawn(const char *path, char *const argv[]) {
    posix_spawnattr_t attributes;
    if (set_up_attributes(&attributes) != 0) {
        dos_errno = dos_no_memory;
        return -1;
    }
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        posix_spawnattr_destroy(&attributes);
        dos_errno = dos_no_memory;
        return -1;
    }
    // Our own descriptors are close-on-exec; this also keeps back any that were inherited.
    int result = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    if (result == 0) {
        result = posix_spawn(&pid, path, &actions, &attributes, argv, environ);
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (result != 0) {
        dos_errno = start_error(result);
        return -1;
    }
    return pid;
}

int host_wait_child(int pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return 0;
}
