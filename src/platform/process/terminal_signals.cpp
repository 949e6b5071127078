// The signals that must give the terminal back: every one whose default ends the program
// (it then ends by that same signal, so a shell sees 128+n), and the three that stop it
// (it takes the terminal again when continued). Armed when the terminal is first set.
// A signal ignored when the program started stays ignored, and one that something loaded
// before us already handles (a sanitizer's fault handler) keeps that handler.
#include "platform/console/terminal.h"
#include "platform/process/child.h"
#include "platform/process/signal_install.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

const int ending_signals[] = {
    SIGHUP, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
    SIGIO,  SIGPWR,  SIGSYS,  SIGTRAP, SIGILL,  SIGABRT, SIGBUS,    SIGFPE,  SIGSEGV, SIGSTKFLT,
};
const int stop_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// Nothing interrupts a handler; a blocked SIGTTOU also lets it set the terminal's mode
// without being stopped for it. A handler the host refuses leaves the action as it was.
void install(int signal_number, void (*handler)(int)) {
    install_signal_handler(signal_number, handler, handler_uninterrupted);
}

enum AfterSignal { signal_ends, signal_stops };

// Raises the signal again with its default action, which ends or stops the program. Were
// the default refused, raising would only run this handler again: an ending signal then
// ends the program with the status a shell gives a death by it, and a stop is passed over.
void take_default(int signal_number, AfterSignal after) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    if (sigaction(signal_number, &fallback, nullptr) != 0) {
        if (after == signal_ends) {
            _exit(128 + signal_number);
        }
        return;
    }
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal_number);
}

void on_ending_signal(int signal_number) {
    term_hand_back_now();
    take_default(signal_number, signal_ends);
}

void on_stop_signal(int signal_number) {
    int saved_errno = errno;
    term_hand_back_now();
    take_default(signal_number, signal_stops); // returns once the program is continued
    // Or at once, unstopped, where no shell holds the job (xterm -e, ssh -t: the process
    // group is orphaned) and the system drops the stop; then no SIGCONT follows.
    term_take_again_now();
    install(signal_number, on_stop_signal);
    errno = saved_errno;
}

void on_continue(int) {
    int saved_errno = errno;
    term_take_again_now();
    errno = saved_errno;
}

// Installs the handler unless the signal's disposition is other than the default.
void install_over_default(int signal_number, void (*handler)(int)) {
    struct sigaction found {};
    if (sigaction(signal_number, nullptr, &found) != 0) {
        return;
    }
    bool plain_handler = (found.sa_flags & SA_SIGINFO) == 0;
    if (plain_handler && found.sa_handler == SIG_DFL) {
        install(signal_number, handler);
    }
}

} // namespace

void term_guard_signals() {
    for (int signal_number : ending_signals) {
        install_over_default(signal_number, on_ending_signal);
    }
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
        install_over_default(signal_number, on_ending_signal);
    }
    for (int signal_number : stop_signals) {
        install_over_default(signal_number, on_stop_signal);
    }
    install_over_default(SIGCONT, on_continue);
    host_dispositions_changed();
}
