// Writing on a host descriptor (internal to the platform).
#pragma once

#include <cstddef>

// Writes every byte, going on through interrupts and short writes: 0, or -1 when the
// descriptor refused them. Safe in a signal handler.
int host_write_all(int fd, const char *text, std::size_t length);
