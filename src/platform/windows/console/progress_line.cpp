// A line of progress on the console: drawn on the line below the cursor by writing the
// screen buffer's cells there, so the cursor never moves and whatever is written next
// continues the text as if the line had never been there. Only on a console, and only
// where the buffer has a line below the cursor.
#include "platform/console.h"
#include "platform/console/progress_line.h"
#include "platform/console/shown_text.h"
#include "platform/windows/console/console_host.h"
#include "platform/windows/text/wide_text.h"

#include <atomic>
#include <cstring>

namespace {

constexpr std::size_t line_room = 1024;

// The row the line stands on, -1 when none is shown.
std::atomic<int> shown_row{-1};

enum Possible { possible_unknown, possible_yes, possible_no };
Possible possible = possible_unknown;

// Blanks the row from its first column, width cells.
void blank_row(HANDLE screen, SHORT row, DWORD width) {
    DWORD done = 0;
    FillConsoleOutputCharacterW(screen, L' ', width, COORD{0, row}, &done);
}

} // namespace

bool con_progress_possible() {
    if (possible == possible_unknown) {
        possible = handle_is_console(GetStdHandle(STD_OUTPUT_HANDLE)) ? possible_yes : possible_no;
    }
    return possible == possible_yes;
}

void con_show_progress(const char *text) {
    HANDLE screen = console_screen();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!con_progress_possible() || !GetConsoleScreenBufferInfo(screen, &info) ||
        info.dwCursorPosition.Y + 1 >= info.dwSize.Y) {
        return;
    }
    char line[line_room];
    std::size_t length = std::strlen(text);
    length = length < sizeof line ? length : sizeof line - 1;
    std::memcpy(line, text, length);
    con_show_as_text(line, length);
    length = wtf8_whole_prefix(line, length);
    wchar_t wide[line_room];
    long units = utf16_from_wtf8(line, length, wide, line_room);
    // One column is left free, as on every terminal.
    const long columns = info.dwSize.X > 1 ? info.dwSize.X - 1 : 0;
    units = units < 0 ? 0 : units > columns ? columns : units;
    const auto row = static_cast<SHORT>(info.dwCursorPosition.Y + 1);
    blank_row(screen, row, static_cast<DWORD>(info.dwSize.X));
    DWORD written = 0;
    WriteConsoleOutputCharacterW(screen, wide, static_cast<DWORD>(units), COORD{0, row},
                                 &written);
    shown_row.store(row);
}

void con_take_down_progress() {
    progress_take_down();
}

void progress_take_down() {
    const int row = shown_row.exchange(-1);
    if (row < 0) {
        return;
    }
    HANDLE screen = console_screen();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(screen, &info)) {
        blank_row(screen, static_cast<SHORT>(row), static_cast<DWORD>(info.dwSize.X));
    }
}
