// The terminal under the console: standard input as the keyboard, the mode the run keeps
// it in, and the controlling terminal that takes echoes and escape sequences.
#pragma once

#include <cstddef>

// Standard input (0) when it is a terminal, else -1. Decided once, at first use.
int term_keyboard_fd();

// The controlling terminal, opened at first use; -1 when the process has none.
int term_tty_fd();

// The terminal whose mode the console changes: the keyboard when it is a terminal, else the
// controlling terminal (to wait for a cursor report), else -1.
int term_mode_fd();

// The modes the console sets. Both are non-canonical and without echo, and take Enter as 13.
enum TermMode {
    term_mode_keys,       // Ctrl-C is the key 3
    term_mode_break_keys, // Ctrl-C raises the interrupt (Ctrl-Break): the run's own mode
};

// Whether the program is in fd's foreground, or fd is not its controlling terminal (then
// no job control stands between).
bool term_in_foreground(int fd);

// Sets fd to mode, where it stays until it is given back: 0, or -1 when it is not a
// terminal (nothing changed) or is not the terminal first set. The first call saves the
// mode as found and arms the signals that must give it back.
int term_take(int fd, TermMode mode);
// Puts fd back as the program found it, for good.
void term_give_back(int fd);

// Async-signal-safe: takes the line of progress down and gives the terminal back (before a
// stop or an end), and takes the terminal again
// (after a stop), each only while the program is in the terminal's foreground, so that a
// shell that holds the terminal meanwhile keeps its own mode.
void term_hand_back_now();
void term_take_again_now();

// Installs the handlers that give the terminal back on every stop and every signalled end.
void term_guard_signals();

// Writes to the controlling terminal; nothing without one. Write errors are dropped.
void term_write(const char *text, std::size_t length);

// Whether the terminal is one that takes and answers escape sequences: TERM set and not
// "dumb". Asked once.
bool term_takes_sequences();

// Turns bracketed paste on, once, for the keyboard terminal fd that is now the run's: a
// paste then comes between markers and is no key. The terminal's hand-back turns it off
// and taking it again turns it back on.
void term_mark_pastes(int fd);
