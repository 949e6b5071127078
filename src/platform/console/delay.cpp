// A real delay: the time passes whatever interrupts it, and a press is handed on meanwhile.
#include "platform/console.h"
#include "platform/dos.h"

#include <cerrno>
#include <ctime>

void con_delay(unsigned milliseconds) {
    dos_deliver_interrupt();
    struct timespec left {};
    left.tv_sec = static_cast<time_t>(milliseconds / 1000);
    left.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        dos_deliver_interrupt();
    }
}
