// A wait for input that a press of Ctrl-Break always ends: the interrupt is held from the
// look for a press until the wait has begun, so a press that comes between is handled at
// once and not left until the next key.
#pragma once

#include <poll.h>

// poll(2) over the watches for up to timeout_ms (-1: for ever): its result, or -1 with
// errno EINTR when a press is waiting to be handed on or comes during the wait.
int poll_ended_by_interrupt(struct pollfd *watches, nfds_t count, int timeout_ms);
