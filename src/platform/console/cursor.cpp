// The cursor position, by the terminal's own report. Keys typed before the report arrives
// stay with the keyboard for the reads after; a terminal that does not answer in time
// leaves the position unknown rather than holding the program, and one that cannot answer
// (TERM unset or dumb) is not asked. A report carries nothing that tells which request it
// answers, so the reports still owed for requests given up on are counted, and each report
// that comes is taken for the oldest: a late one never places a later prompt's echo.
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/console/cursor_reports.h"
#include "platform/console/key_ahead.h"
#include "platform/console/key_decode.h"
#include "platform/console/terminal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/ioctl.h>

namespace {

constexpr long report_wait_ms = 200;

// Requests given up on whose reports have not come yet.
int reports_owed = 0;

long now_ms() {
    struct timespec now {};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) {
        return -1;
    }
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// 0 with the report taken out of the bytes ahead, -1 when none came in time.
int await_report(KeyAhead *ahead, int fd, int *column, int *row) {
    long start = now_ms();
    if (start < 0) {
        return -1;
    }
    long deadline = start + report_wait_ms;
    for (;;) {
        CursorReport report{};
        if (find_cursor_report(ahead->bytes, ahead->count, &report) == 1) {
            key_ahead_remove(ahead, report.start, report.length);
            if (reports_owed > 0) {
                --reports_owed; // an earlier request's, come late
                continue;
            }
            *column = report.column;
            *row = report.row;
            return 0;
        }
        long left = deadline - now_ms();
        if (left <= 0) {
            return -1;
        }
        FillResult result = key_ahead_fill(ahead, fd, static_cast<int>(left), fill_all_there);
        if (result == fill_interrupted) {
            dos_deliver_interrupt();
        } else if (result != fill_got_bytes) {
            return -1;
        }
    }
}

// The screen's size, or 0 by 0 when the terminal does not say.
void screen_size(int tty, int *columns, int *rows) {
    struct winsize size {};
    *columns = 0;
    *rows = 0;
    if (ioctl(tty, TIOCGWINSZ, &size) == 0) {
        *columns = size.ws_col;
        *rows = size.ws_row;
    }
}

} // namespace

int con_get_cursor(int *column, int *row) {
    int tty = term_tty_fd();
    int fd = term_mode_fd();
    if (tty < 0 || fd < 0 || !term_takes_sequences()) {
        return -1;
    }
    // The keyboard's bytes are kept for its reads, and the keyboard keeps the run's mode; a
    // controlling terminal that is not the keyboard has nothing to keep and is given back.
    bool keyboard = fd == term_keyboard_fd();
    // Without the keyboard, a run in the background needs nothing of the terminal: setting
    // its mode there would stop the run (SIGTTOU) for a position it cannot use.
    if (!keyboard && !term_in_foreground(fd)) {
        return -1;
    }
    KeyAhead spare{};
    KeyAhead *ahead = keyboard ? keyboard_ahead() : &spare;
    if (term_take(fd, term_mode_break_keys) != 0) {
        return -1;
    }
    static const char request[] = "\x1b[6n";
    term_write(request, sizeof request - 1);
    int found = await_report(ahead, fd, column, row);
    if (found != 0) {
        ++reports_owed;
    }
    // Behind text that fills the row, a terminal reports the column past the last one (its
    // wrap is still pending); the cursor can only be put back on the last.
    int columns = 0;
    int rows = 0;
    screen_size(tty, &columns, &rows);
    if (found == 0 && columns > 0 && *column > columns) {
        *column = columns;
    }
    if (!keyboard) {
        term_give_back(fd);
    }
    return found;
}

void cursor_report_came_late() {
    if (reports_owed > 0) {
        --reports_owed;
    }
}

void cursor_reports_forget() {
    reports_owed = 0;
}

void con_set_cursor(int column, int row) {
    int tty = term_tty_fd();
    if (tty < 0 || column < 1 || row < 1) {
        return;
    }
    int columns = 0;
    int rows = 0;
    screen_size(tty, &columns, &rows);
    if ((columns > 0 && column > columns) || (rows > 0 && row > rows)) {
        return;
    }
    char move[32];
    int length = std::snprintf(move, sizeof move, "\x1b[%d;%dH", row, column);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof move) {
        term_write(move, static_cast<std::size_t>(length));
    }
}
