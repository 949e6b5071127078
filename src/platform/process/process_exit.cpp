// The ends of the program: exit with its handlers, and the abnormal end without them.
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/console/host_io.h"

#include <cstdio>
#include <unistd.h>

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

void dos_exit(int status) {
    // Each handler is taken off before it runs, so an exit from inside one ends cleanly.
    while (handler_count > 0) {
        exit_handlers[--handler_count]();
    }
    con_flush();
    std::fflush(nullptr);
    con_restore_terminal();
    // The last block is written only now, after the status was decided: text lost here
    // or by a handler is a failure as much as any written before.
    _exit(con_exit_status(status));
}

void dos_abort() {
    con_flush();
    con_take_down_progress();
    static const char message[] = "Abnormal program termination\r\n";
    host_write_all(2, message, sizeof message - 1);
    con_restore_terminal();
    _exit(3);
}
