// The cursor, the screen and its rows, through the console's screen buffer: the visible
// window is the PC's screen, its top left corner column 1, row 1.
#include "platform/console.h"
#include "platform/windows/console/console_host.h"
#include "platform/windows/console/keyboard.h"

namespace {

// Fills info only when it returns true; output that is not a console screen buffer ends up false
// here.
bool window_of(HANDLE screen, CONSOLE_SCREEN_BUFFER_INFO *info) {
    return screen != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(screen, info);
}

} // namespace

// Turns zero-based buffer cells into places counted from 1 in the window: with the window's top at
// 100, a cursor on buffer row 104 is row 5. On -1 both outputs are left as they were.
int con_get_cursor(int *column, int *row) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!window_of(console_screen(), &info)) {
        return -1;
    }
    *column = info.dwCursorPosition.X - info.srWindow.Left + 1;
    *row = info.dwCursorPosition.Y - info.srWindow.Top + 1;
    return 0;
}

void con_set_cursor(int column, int row) {
    HANDLE screen = console_screen();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!window_of(screen, &info)) {
        return;
    }
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    // The window's edges are inclusive, so Left 0 and Right 79 make 80 columns; a place outside
    // leaves the cursor unmoved.
    if (column < 1 || column > columns || row < 1 || row > rows) {
        return;
    }
    const COORD at = {static_cast<SHORT>(info.srWindow.Left + column - 1),
                      static_cast<SHORT>(info.srWindow.Top + row - 1)};
    SetConsoleCursorPosition(screen, at);
}

void con_clear_screen() {
    // Text still held back must go out before the blanking, or it would appear on the cleared
    // screen.
    con_flush();
    HANDLE screen = console_screen();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!window_of(screen, &info)) {
        return;
    }
    const DWORD columns = static_cast<DWORD>(info.srWindow.Right - info.srWindow.Left + 1);
    // Blanks just the window's rows; what has scrolled above it stays in the buffer.
    for (SHORT y = info.srWindow.Top; y <= info.srWindow.Bottom; ++y) {
        const COORD line = {info.srWindow.Left, y};
        DWORD done = 0;
        FillConsoleOutputCharacterW(screen, L' ', columns, line, &done);
        // Filling characters leaves each cell's old colours, so the current attributes are written
        // too.
        FillConsoleOutputAttribute(screen, info.wAttributes, columns, line, &done);
    }
    SetConsoleCursorPosition(screen, COORD{info.srWindow.Left, info.srWindow.Top});
}

int con_screen_rows() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!window_of(console_screen(), &info)) {
        return 25;
    }
    const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    return rows > 0 ? rows : 25;
}

// Does nothing unless a key read has changed the console's input mode.
void con_restore_terminal() {
    keyboard_restore_console();
}
