// Installing the platform's signal handlers, all alike: no SA_RESTART, so that a key read in
// progress is interrupted and the press is handled at once.
#pragma once

enum HandlerMask : int {
    handler_interruptible = 0, // other signals may arrive while the handler runs
    handler_uninterrupted = 1, // every signal is held while it runs
};

// Installs handler for the signal: true, or false when the host refuses, and the signal
// then keeps the action it had.
bool install_signal_handler(int signal_number, void (*handler)(int), HandlerMask mask);
