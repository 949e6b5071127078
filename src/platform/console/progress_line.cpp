// A line of progress stands on the line below the last text written, and the cursor stays
// behind that text: whatever is written next continues it as if the line had never been
// there. IND and RI (ESC D, ESC M) move a line down and up in the same column, scrolling
// at the bottom, where a line break would lose the column; DECSC and DECRC (ESC 7, ESC 8)
// keep the cursor's place while the line is drawn or wiped. A signal that ends or stops
// the program takes the line down too (the terminal's hand-back does), and none comes in
// the middle of a draw or a wipe, whose half would leave the cursor on the line.
#include "platform/console.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/console/host_io.h"
#include "platform/console/progress_line.h"
#include "platform/console/shown_text.h"
#include "platform/console/terminal.h"

namespace {

constexpr int default_columns = 80;
constexpr std::size_t line_room = 1024;

volatile std::sig_atomic_t shown = 0;

enum Possible { possible_unknown, possible_yes, possible_no };
Possible possible = possible_unknown;

bool term_names_a_terminal() {
    const char *term = std::getenv("TERM");
    return term != nullptr && term[0] != '\0' && std::strcmp(term, "dumb") != 0;
}

// One column is left free: a line that fills the last one would wrap on some terminals.
std::size_t usable_columns() {
    struct winsize size {};
    const int columns =
        ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1 ? size.ws_col
                                                                          : default_columns;
    return static_cast<std::size_t>(columns - 1);
}

bool is_continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The bytes of text that fill at most `columns` characters, cut before a whole character.
std::size_t cut_to(const char *text, std::size_t length, std::size_t columns) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < length; ++at) {
        if (!is_continuation(text[at]) && characters++ == columns) {
            return at;
        }
    }
    return length;
}

void put(const char *text, std::size_t length) {
    host_write_all(STDOUT_FILENO, text, length);
}

// Every signal held off while the line's escape sequences are written; async-signal-safe.
struct HeldSignals {
    sigset_t before;
};

void hold_signals(HeldSignals *held) {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &held->before);
}

void release_signals(const HeldSignals *held) {
    sigprocmask(SIG_SETMASK, &held->before, nullptr);
}

// A run without prompts may never set the terminal, which is what arms the handlers that
// give it back: the first line drawn arms them, so no end or stop leaves the line behind.
void guard_signals_once() {
    static bool guarded = false;
    if (!guarded) {
        guarded = true;
        term_guard_signals();
    }
}

} // namespace

bool con_progress_possible() {
    if (possible == possible_unknown) {
        possible = isatty(STDOUT_FILENO) == 1 && term_names_a_terminal() ? possible_yes
                                                                         : possible_no;
    }
    return possible == possible_yes;
}

void con_show_progress(const char *text) {
    if (!con_progress_possible()) {
        return;
    }
    char line[line_room];
    std::size_t length = std::strlen(text);
    length = length < sizeof line ? length : sizeof line - 1;
    std::memcpy(line, text, length);
    con_show_as_text(line, length);
    length = cut_to(line, length, usable_columns());
    // Autowrap is off while the line is written: cut by characters, a line of wide ones
    // fills more columns than it has, and a wrapped tail would outlive the wipe.
    static const char lead[] = "\x1b" "D" "\x1b" "M" "\x1b" "7" "\x1b" "D" "\r" "\x1b[?7l";
    static const char tail[] = "\x1b[K" "\x1b[?7h" "\x1b" "8";
    guard_signals_once();
    HeldSignals held;
    hold_signals(&held);
    put(lead, sizeof lead - 1);
    put(line, length);
    put(tail, sizeof tail - 1);
    shown = 1;
    release_signals(&held);
}

void con_take_down_progress() {
    progress_take_down();
}

void progress_take_down() {
    if (shown == 0) {
        return;
    }
    HeldSignals held;
    hold_signals(&held);
    shown = 0;
    static const char wipe[] = "\x1b" "7" "\x1b" "D" "\r" "\x1b[K" "\x1b" "8";
    put(wipe, sizeof wipe - 1);
    release_signals(&held);
}
