// The screen's height from the controlling terminal, which shows standard output when
// anything does.
#include "platform/console.h"

#include <sys/ioctl.h>

#include "platform/console/terminal.h"

namespace {

constexpr int pc_screen_rows = 25;

} // namespace

int con_screen_rows() {
    const int tty = term_tty_fd();
    struct winsize size {};
    if (tty < 0 || ioctl(tty, TIOCGWINSZ, &size) != 0 || size.ws_row < 2) {
        return pc_screen_rows;
    }
    return size.ws_row;
}
