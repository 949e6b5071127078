// Joining path text one component at a time, DOS's ('\') or the host's ('/').
#pragma once

#include <cstddef>

// Appends name (length bytes) to the path in out (room bytes, *at used, any text before it
// kept), with the separator between unless the path is empty, and ends it: false, with
// nothing written, when the result and its terminator would not fit.
bool path_append(char *out, std::size_t room, std::size_t *at, char separator, const char *name,
                 std::size_t length);
