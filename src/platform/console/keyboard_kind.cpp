// Whether the keyboard is a terminal.
#include <unistd.h>

#include "platform/console.h"

bool con_keyboard_is_terminal() {
    return isatty(STDIN_FILENO) == 1;
}
