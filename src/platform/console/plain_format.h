// Formatting the plain conversions of a printf format without the C library's printf,
// whose first call in a process costs it more than the rest of a short run's formatting
// (its code and tables paged in). Only for the console's own output.
#pragma once

#include <cstdarg>
#include <cstddef>

// Formats `format` into `out` (room bytes, the text ended by a zero byte) when it holds no
// conversion but %%, %c, %s and %d, %i, %u with no size or with l or ll, none of them with
// flags, a width or a precision, the text fits and no %s is given a null pointer; then the
// length, as vsnprintf gives it. Otherwise -1. `arguments` is read from a copy, so that
// the caller can still hand it to vsnprintf.
int plain_format(char *out, std::size_t room, const char *format, va_list arguments);
