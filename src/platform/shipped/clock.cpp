// The clock of the shipped program.
#include "platform/process/clock_host.h"
#include "platform/dos.h"

std::int32_t dos_clock_ms() {
    return host_elapsed_ms();
}
