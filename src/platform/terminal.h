// The terminal under the console: standard input as the keyboard, its modes for the span
// of one read, and the controlling terminal that takes echoes and escape sequences.
#pragma once

#include <cstddef>

// Standard input (0) when it is a terminal, else -1. Decided once, at first use.
int term_keyboard_fd();

// The controlling terminal, opened at first use; -1 when the process has none.
int term_tty_fd();

// The terminal whose mode the console changes: the keyboard when it is a terminal, else the
// controlling terminal (to wait for a cursor report), else -1.
int term_mode_fd();

// The modes a read runs in. Both are non-canonical and without echo, and take Enter as 13.
enum TermMode {
    term_mode_keys,       // Ctrl-C is the key 3
    term_mode_break_keys, // Ctrl-C raises the interrupt (Ctrl-Break)
};

// Sets fd to mode for one read: 0, or -1 when it is not a terminal (nothing changed).
int term_enter_mode(int fd, TermMode mode);
// Puts fd back as the program found it.
void term_leave_mode(int fd);

// Writes to the controlling terminal; nothing without one. Write errors are dropped.
void term_write(const char *text, std::size_t length);
