// The terminal's modes: changed for the span of one read only, and put back at once, so the
// terminal is as the program found it whenever the program can be stopped.
#include "platform/terminal.h"
#include "platform/console.h"
#include "platform/host_io.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int not_decided = -2;

int keyboard_fd = not_decided;
int tty_fd = not_decided;

// The mode as the program found it, and the terminal it belongs to (-1 before first use).
// Written once, before saved_fd is set, so a signal handler sees either none or all of it.
struct termios saved_mode;
volatile sig_atomic_t saved_fd = -1;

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

int save_mode(int fd) {
    if (saved_fd == fd) {
        return 0;
    }
    if (saved_fd >= 0 || tcgetattr(fd, &saved_mode) != 0) {
        return -1;
    }
    __atomic_signal_fence(__ATOMIC_SEQ_CST); // the builtin: <atomic> needs more than musl gives
    saved_fd = fd;
    return 0;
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

int term_mode_fd() {
    int keyboard = term_keyboard_fd();
    return keyboard >= 0 ? keyboard : term_tty_fd();
}

int term_enter_mode(int fd, TermMode mode) {
    if (fd < 0 || save_mode(fd) != 0) {
        return -1;
    }
    struct termios raw = saved_mode;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
    if (mode == term_mode_keys) {
        raw.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    }
    // Enter comes as the CR it is.
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return set_mode(fd, &raw);
}

void term_leave_mode(int fd) {
    if (fd >= 0 && fd == saved_fd) {
        set_mode(fd, &saved_mode);
    }
}

void term_write(const char *text, std::size_t length) {
    int fd = term_tty_fd();
    if (fd >= 0) {
        host_write_all(fd, text, length);
    }
}

// Async-signal-safe: one tcsetattr from a struct filled before it was published.
void con_restore_terminal() {
    int fd = saved_fd;
    if (fd >= 0) {
        tcsetattr(fd, TCSANOW, &saved_mode);
    }
}
