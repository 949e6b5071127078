// The interrupt signal as DOS gives it to a program. The host handler only records a
// press; the program's handler runs at the platform's next service call, so it never runs
// inside malloc or printf. The other signals that end or stop the program give the
// terminal back (terminal_signals.cpp).
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/interrupt_wait.h"
#include "platform/process/signal_install.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <unistd.h>

namespace {

enum InterruptDisposition { interrupt_default, interrupt_handled, interrupt_ignored };

volatile sig_atomic_t disposition = interrupt_default;
volatile sig_atomic_t press_pending = 0;
DosSignalHandler program_handler = nullptr;

void on_interrupt(int) {
    if (disposition == interrupt_handled) {
        press_pending = 1;
    } else if (disposition == interrupt_default) {
        // DOS's default for Ctrl-C: end the program, status 1.
        con_restore_terminal();
        _exit(1);
    }
}

// Installed while the program loads, before anything can change the terminal.
struct HandlersAtLoad {
    HandlersAtLoad() {
        // Refused, Ctrl-C keeps the host's default, which ends the program as DOS's would,
        // only without a word.
        install_signal_handler(SIGINT, on_interrupt, handler_interruptible);
        // A closed pipe on standard output is a write error, not the end of the run; were
        // this refused, such a pipe would end the run as on any host tool.
        if (signal(SIGPIPE, SIG_IGN) == SIG_ERR) {
            return;
        }
    }
};
const HandlersAtLoad handlers_at_load;

} // namespace

void dos_set_interrupt_handler(DosSignalHandler handler) {
    program_handler = handler;
    press_pending = 0;
    disposition = interrupt_handled;
}

void dos_ignore_interrupt() {
    disposition = interrupt_ignored;
    press_pending = 0;
}

void dos_deliver_interrupt() {
    if (press_pending == 0) {
        return;
    }
    press_pending = 0;
    if (disposition != interrupt_handled) {
        return;
    }
    disposition = interrupt_default;
    program_handler(dos_sigint);
}

int poll_ended_by_interrupt(struct pollfd *watches, nfds_t count, int timeout_ms) {
    sigset_t interrupt;
    sigset_t before;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    if (sigprocmask(SIG_BLOCK, &interrupt, &before) != 0) {
        return poll(watches, count, timeout_ms);
    }
    int ready = -1;
    if (press_pending != 0) {
        errno = EINTR;
    } else {
        struct timespec limit {};
        limit.tv_sec = timeout_ms / 1000;
        limit.tv_nsec = static_cast<long>(timeout_ms % 1000) * 1000000L;
        // The mask as it was is put back for the span of the wait alone, at once with it.
        ready = ppoll(watches, count, timeout_ms < 0 ? nullptr : &limit, &before);
    }
    int error = errno;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return ready;
}
