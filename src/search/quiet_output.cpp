// While standard output is on the null device, a Ctrl-Break must not reach the program's
// handler: its message and the closing notice would vanish. The press is held and handed
// on once standard output is back.
#include "search/quiet_output.h"

#include "app/run_end.h"
#include "platform/console.h"
#include "platform/dos.h"

namespace {

constexpr int standard_output = 1;

bool press_held = false;

void hold_press(int) {
    press_held = true;
}

// Installing a handler forgets a press not yet handed on, so each change first hands on
// what is pending: before the hold to the program's handler, after it to the hold.
void hold_interrupt() {
    dos_deliver_interrupt();
    press_held = false;
    dos_set_interrupt_handler(hold_press);
}

void release_interrupt() {
    dos_deliver_interrupt();
    dos_set_interrupt_handler(handle_ctrl_break);
    if (press_held) {
        press_held = false;
        handle_ctrl_break(dos_sigint);
    }
}

} // namespace

void silence_stdout(QuietOutput *quiet) {
    quiet->saved_handle = -1;
    con_flush();
    DosStream *null_device = dos_open_stream("NUL", "w");
    if (null_device == nullptr) {
        return;
    }
    const int saved = dos_dup(standard_output);
    if (saved == -1) {
        dos_close_stream(null_device);
        return;
    }
    hold_interrupt();
    if (dos_force_dup(dos_stream_handle(null_device), standard_output) != 0) {
        dos_close_stream(null_device);
        dos_close(saved);
        release_interrupt();
        return;
    }
    dos_close_stream(null_device);
    quiet->saved_handle = saved;
}

void restore_stdout(QuietOutput *quiet) {
    if (quiet->saved_handle == -1) {
        return;
    }
    dos_force_dup(quiet->saved_handle, standard_output);
    dos_close(quiet->saved_handle);
    quiet->saved_handle = -1;
    release_interrupt();
}
