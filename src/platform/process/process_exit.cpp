// The ends of the program: exit with its handlers, and the abnormal end without them.
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/process/exit_handlers.h"
#include "platform/console/host_io.h"

#include <unistd.h>

void dos_exit(int status) {
    exit_wind_down();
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
