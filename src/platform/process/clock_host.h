// The monotonic reading behind the DOS clock, shared by the real and the test clock.
#pragma once

#include <cstdint>

// Milliseconds since the program started, or -1 when the host clock cannot be read.
std::int32_t host_elapsed_ms();
