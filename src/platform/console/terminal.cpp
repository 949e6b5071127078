// The terminal's mode: set at the first key read and kept until the program ends, so that a
// key typed during a deletion waits unseen until it is read. It is given back at every end
// and while the program is stopped, and so is bracketed paste, which the first key read
// turns on.
#include "platform/console/terminal.h"
#include "platform/console.h"
#include "platform/console/host_io.h"
#include "platform/console/progress_line.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int not_decided = -2;

int keyboard_fd = not_decided;
int tty_fd = not_decided;

// The mode as the program found it and the two it sets, and the terminal they belong to
// (-1 before first use). Written once, before saved_fd is set, so a signal handler sees
// either none or all of them.
struct termios saved_mode;
struct termios program_modes[2];
volatile sig_atomic_t saved_fd = -1;

// Which of program_modes the program wants the terminal in; -1 while it wants none.
volatile sig_atomic_t wanted_mode = -1;

// Whether the program turned bracketed paste on, to be turned off with the mode.
volatile sig_atomic_t pastes_marked = 0;

constexpr char paste_marks_on[] = "\x1b[?2004h";
constexpr char paste_marks_off[] = "\x1b[?2004l";

void write_text(const char (&text)[9]) {
    term_write(text, sizeof text - 1);
}

int set_mode(int fd, const struct termios *mode) {
    while (tcsetattr(fd, TCSANOW, mode) != 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return 0;
}

// The controlling terminal never takes a standard handle's number, even when one is
// closed, so it cannot pass for standard input or output.
int open_controlling_terminal() {
    int fd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0 || fd > STDERR_FILENO) {
        return fd < 0 ? -1 : fd;
    }
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(fd);
    return moved < 0 ? -1 : moved;
}

struct termios mode_from(const struct termios &found, TermMode mode) {
    struct termios raw = found;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
    raw.c_lflag |= ISIG;
    if (mode == term_mode_keys) {
        raw.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    }
    // Enter comes as the CR it is.
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

int save_mode(int fd) {
    if (saved_fd == fd) {
        return 0;
    }
    if (saved_fd >= 0 || tcgetattr(fd, &saved_mode) != 0) {
        return -1;
    }
    program_modes[term_mode_keys] = mode_from(saved_mode, term_mode_keys);
    program_modes[term_mode_break_keys] = mode_from(saved_mode, term_mode_break_keys);
    term_guard_signals();
    __atomic_signal_fence(__ATOMIC_SEQ_CST); // the builtin: <atomic> needs more than musl gives
    saved_fd = fd;
    return 0;
}

// Whether the program may set the terminal's mode: it is in the terminal's foreground, or
// the terminal is not its controlling one (then no job control stands between).
bool in_foreground(int fd) {
    pid_t foreground = tcgetpgrp(fd);
    return foreground < 0 || foreground == getpgrp();
}

} // namespace

int term_keyboard_fd() {
    if (keyboard_fd == not_decided) {
        keyboard_fd = isatty(STDIN_FILENO) == 1 ? STDIN_FILENO : -1;
    }
    return keyboard_fd;
}

int term_tty_fd() {
    if (tty_fd == not_decided) {
        tty_fd = open_controlling_terminal();
    }
    return tty_fd;
}

bool term_in_foreground(int fd) {
    return in_foreground(fd);
}

int term_mode_fd() {
    int keyboard = term_keyboard_fd();
    return keyboard >= 0 ? keyboard : term_tty_fd();
}

int term_take(int fd, TermMode mode) {
    if (fd < 0 || save_mode(fd) != 0) {
        return -1;
    }
    // Wanted first, so a stop that comes before the change takes the terminal again after.
    wanted_mode = mode;
    return set_mode(fd, &program_modes[mode]);
}

void term_give_back(int fd) {
    if (fd >= 0 && fd == saved_fd) {
        if (pastes_marked != 0 && wanted_mode >= 0 && in_foreground(fd)) {
            write_text(paste_marks_off);
        }
        pastes_marked = 0;
        wanted_mode = -1;
        set_mode(fd, &saved_mode);
    }
}

// Read once, and by hand: a static's initialiser would need a guard from the C++ runtime,
// which kv-zapr would then load at every start.
bool term_takes_sequences() {
    static int takes = -1;
    if (takes < 0) {
        const char *term = std::getenv("TERM");
        takes = term != nullptr && term[0] != '\0' && std::strcmp(term, "dumb") != 0 ? 1 : 0;
    }
    return takes == 1;
}

void term_mark_pastes(int fd) {
    if (pastes_marked == 0 && fd == saved_fd && term_takes_sequences() && in_foreground(fd)) {
        write_text(paste_marks_on);
        pastes_marked = 1;
    }
}

void term_write(const char *text, std::size_t length) {
    int fd = term_tty_fd();
    if (fd >= 0) {
        host_write_all(fd, text, length);
    }
}

void term_hand_back_now() {
    progress_take_down();
    int fd = saved_fd;
    if (fd >= 0 && wanted_mode >= 0 && in_foreground(fd)) {
        if (pastes_marked != 0) {
            write_text(paste_marks_off);
        }
        tcsetattr(fd, TCSANOW, &saved_mode);
    }
}

void term_take_again_now() {
    int fd = saved_fd;
    int mode = wanted_mode;
    if (fd >= 0 && mode >= 0 && in_foreground(fd)) {
        tcsetattr(fd, TCSANOW, &program_modes[mode]);
        if (pastes_marked != 0) {
            write_text(paste_marks_on);
        }
    }
}

void con_restore_terminal() {
    term_hand_back_now();
}
