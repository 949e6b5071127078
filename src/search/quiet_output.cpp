// Standard output on the null device for the run of one command. The platform hands a
// Ctrl-Break on only at the next service call after the command, by when standard output
// is back, so the handler's message is never lost on the null device.
#include "search/quiet_output.h"

#include "platform/console.h"
#include "platform/dos.h"

namespace {

constexpr int standard_output = 1;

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
    if (dos_force_dup(dos_stream_handle(null_device), standard_output) != 0) {
        dos_close_stream(null_device);
        dos_close(saved);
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
}
