// Clearing the screen: to the terminal itself, so a redirected output holds no sequences.
#include "platform/console.h"
#include "platform/console/terminal.h"

void con_clear_screen() {
    static const char clear[] = "\x1b[H\x1b[2J";
    term_write(clear, sizeof clear - 1);
}
