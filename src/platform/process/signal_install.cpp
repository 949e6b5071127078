/*
 * Fills a sigaction whose mask holds back either every signal or none beyond the handled one, and
 * reports sigaction's success as a bool.
 */
#include "platform/process/signal_install.h"

#include <csignal>

bool install_signal_handler(int signal_number, void (*handler)(int), HandlerMask mask) {
    struct sigaction action {};
    action.sa_handler = handler;
    if (mask == handler_uninterrupted) {
        sigfillset(&action.sa_mask);
    } else {
        sigemptyset(&action.sa_mask);
    }
    action.sa_flags = 0;
    return sigaction(signal_number, &action, nullptr) == 0;
}
