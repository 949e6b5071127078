// The ends of the program: exit with its handlers, and the abnormal end without them.
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/process/exit_handlers.h"
#include "platform/windows/console/console_host.h"

void dos_exit(int status) {
    exit_wind_down();
    ExitProcess(static_cast<UINT>(con_exit_status(status)));
}

void dos_abort() {
    con_flush();
    con_take_down_progress();
    static const char message[] = "Abnormal program termination\r\n";
    console_write_all(STD_ERROR_HANDLE, message, sizeof message - 1);
    con_restore_terminal();
    ExitProcess(3);
}
