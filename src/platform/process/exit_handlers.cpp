// The handlers that run at exit, and what the exit writes out before the host ends it.
#include "platform/process/exit_handlers.h"

#include "platform/console.h"
#include "platform/dos.h"

#include <cstdio>

namespace {

constexpr int most_handlers = 32;
void (*exit_handlers[most_handlers])();
int handler_count = 0;

} // namespace

int dos_atexit(void (*handler)()) {
    if (handler_count == most_handlers) {
        return -1;
    }
    exit_handlers[handler_count++] = handler;
    return 0;
}

void exit_wind_down() {
    // Each handler is taken off before it runs, so an exit from inside one ends cleanly.
    while (handler_count > 0) {
        exit_handlers[--handler_count]();
    }
    con_flush();
    std::fflush(nullptr);
    con_restore_terminal();
}
