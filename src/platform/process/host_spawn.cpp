// Starting a child with vfork: nothing of the parent is copied, and the child puts right
// only what the interpreter must not inherit, with system calls alone (it runs on the
// parent's memory until its exec), then reports a failed exec through that memory.
#include "platform/process/child.h"
#include "platform/dos.h"
#include "platform/dos_handover.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int last_signal = 64;
constexpr int first_closed = 3;

// The kernel's own sigaction record, so that the C library's reserved signals can be
// reset as well.
struct KernelSigaction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    std::uint64_t mask;
};

struct StartPlan {
    const char *path;
    char *const *argv;
    char *const *environment;
    ChildOutput output;
    int watch_fd;
    std::uint64_t set_aside; // bit s-1: signal s is ignored or handled
    volatile int exec_error;
};

bool dispositions_read = false;

// Exec resets handled signals but keeps ignored ones, and a handler of ours must not run in
// the child before its exec: both are put back to the default. The platform sets the
// dispositions while it loads and when it first sets the terminal, so they are read at
// the first start and again after a change.
std::uint64_t dispositions_set_aside() {
    static std::uint64_t set_aside = 0;
    if (!dispositions_read) {
        dispositions_read = true;
        set_aside = 0;
        for (int signal_number = 1; signal_number <= last_signal; ++signal_number) {
            KernelSigaction current{};
            if (syscall(SYS_rt_sigaction, signal_number, nullptr, &current,
                        sizeof current.mask) == 0 &&
                current.handler != SIG_DFL) {
                set_aside |= std::uint64_t{1} << (signal_number - 1);
            }
        }
    }
    return set_aside;
}

void reset_dispositions(std::uint64_t set_aside) {
    const KernelSigaction fallback{SIG_DFL, 0, nullptr, 0};
    for (int signal_number = 1; signal_number <= last_signal; ++signal_number) {
        if ((set_aside & (std::uint64_t{1} << (signal_number - 1))) != 0) {
            syscall(SYS_rt_sigaction, signal_number, &fallback, nullptr, sizeof fallback.mask);
        }
    }
}

// Everything the platform opens is close-on-exec; this also keeps back what was inherited.
void close_from(int first) {
    if (syscall(SYS_close_range, first, ~0U, 0) == 0) {
        return;
    }
    struct rlimit limit {};
    if (syscall(SYS_prlimit64, 0, RLIMIT_NOFILE, nullptr, &limit) != 0) {
        limit.rlim_cur = 1024;
    }
    for (rlim_t fd = static_cast<rlim_t>(first); fd < limit.rlim_cur; ++fd) {
        syscall(SYS_close, static_cast<int>(fd));
    }
}

// The watch goes to its own descriptor, open across the exec; every other one above the
// standard three is closed. Without the watch there, the interpreter takes no name as
// vouched alone, so a failure here costs it only a listing.
void keep_only_the_watch(int watch_fd) {
    if (watch_fd < 0) {
        close_from(first_closed);
        return;
    }
    if (watch_fd == handover_watch_fd) {
        syscall(SYS_fcntl, watch_fd, F_SETFD, 0);
    } else if (syscall(SYS_dup3, watch_fd, handover_watch_fd, 0) < 0) {
        close_from(first_closed);
        return;
    }
    close_from(handover_watch_fd + 1);
}

// With every descriptor above 2 closed the null device always finds a free one; should it
// not open, the command runs with the program's standard output, as DOS would.
void discard_output() {
    const long null_device =
        syscall(SYS_openat, AT_FDCWD, "/dev/null", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (null_device < 0) {
        return;
    }
    syscall(SYS_dup3, null_device, 1, 0);
    syscall(SYS_close, null_device);
}

[[noreturn]] void become_child(StartPlan *plan) {
    reset_dispositions(plan->set_aside);
    keep_only_the_watch(plan->watch_fd);
    if (plan->output == child_output_discarded) {
        discard_output();
    }
    const std::uint64_t no_signals = 0;
    syscall(SYS_rt_sigprocmask, SIG_SETMASK, &no_signals, nullptr, sizeof no_signals);
    syscall(SYS_execve, plan->path, plan->argv, plan->environment);
    plan->exec_error = errno != 0 ? errno : ENOEXEC;
    _exit(127);
}

// The child inherits every signal blocked, so none reaches it before its dispositions are
// reset; it empties its mask just before the exec.
pid_t start(StartPlan *plan) {
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    sigprocmask(SIG_SETMASK, &all, &previous);
    const pid_t pid = vfork();
    if (pid == 0) {
        become_child(plan);
    }
    const int error = errno;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return pid;
}

// DOS's own EXEC errors for why the host could not start the program.
int start_error(int host_error) {
    switch (host_error) {
    case ENOMEM:
    case EAGAIN:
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

// The program's environment without a handover of its own, and with the setup's: made in
// the parent, since the child may not allocate. Null without memory.
char **child_environment(const char *handover) {
    std::size_t count = 0;
    while (environ[count] != nullptr) {
        ++count;
    }
    auto **copy = static_cast<char **>(std::malloc((count + 2) * sizeof(char *)));
    if (copy == nullptr) {
        return nullptr;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!dos_is_handover_entry(environ[i])) {
            copy[kept++] = environ[i];
        }
    }
    if (handover != nullptr) {
        copy[kept++] = const_cast<char *>(handover);
    }
    copy[kept] = nullptr;
    return copy;
}

} // namespace

void host_dispositions_changed() {
    dispositions_read = false;
}

int host_spawn(const char *path, char *const argv[], const ChildSetup &setup) {
    char **environment = child_environment(setup.handover);
    if (environment == nullptr) {
        dos_errno = dos_no_memory;
        return -1;
    }
    StartPlan plan{path, argv, environment, setup.output, setup.watch_fd, dispositions_set_aside(),
                   0};
    pid_t pid = start(&plan);
    int error = errno;
    // A host short of processes or memory for a moment is given three more tries.
    constexpr int retries = 3;
    constexpr timespec retry_pause = {0, 10 * 1000 * 1000};
    for (int retry = 0; pid < 0 && (error == EAGAIN || error == ENOMEM) && retry < retries;
         ++retry) {
        nanosleep(&retry_pause, nullptr);
        pid = start(&plan);
        error = errno;
    }
    std::free(environment);
    if (pid < 0) {
        dos_errno = start_error(error);
        return -1;
    }
    if (plan.exec_error != 0) {
        host_wait_child(pid);
        dos_errno = start_error(plan.exec_error);
        return -1;
    }
    return pid;
}

ChildRun host_run_child(const char *path, char *const argv[], const ChildSetup &setup) {
    const int pid = host_spawn(path, argv, setup);
    if (pid < 0) {
        return child_not_started;
    }
    return host_wait_child(pid) == 0 ? child_ran : child_lost;
}

namespace {

int last_child_exit = -1;

} // namespace

int host_wait_child(int pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    last_child_exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return 0;
}

int host_child_exit() {
    return last_child_exit;
}
