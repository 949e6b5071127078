// The count of standard output's failed writes, and what it makes of the exit status.
#include "platform/console.h"
#include "platform/console/output_failures.h"

namespace {

unsigned write_failures = 0;
bool streams_started = false;

} // namespace

bool output_failure_counted() {
    return write_failures++ == 0;
}

void output_streams_started() {
    streams_started = true;
}

unsigned con_write_failures() {
    return write_failures;
}

int con_exit_status(int status) {
    return status == 0 && streams_started && write_failures > 0 ? 1 : status;
}
