// Formatting the plain conversions of a printf format without the C library's printf, for
// the console's own output: DIR writes every line of a listing through it. bench/run's
// row 7, DIR /B of 200,000 entries against ls -f: 1.48 to 1.53 with it (three runs), 1.90
// to 1.95 with each line through vsnprintf (three builds that did so, 2027-01-01).
#pragma once

#include <cstdarg>
#include <cstddef>

// Formats `format` into `out` (room bytes, the text ended by a zero byte) when it holds no
// conversion but %%, %c, %s and %d, %i, %u with no size or with l or ll, none of them with
// flags, a width or a precision, the text fits and no %s is given a null pointer; then the
// length, as vsnprintf gives it. Otherwise -1. `arguments` is read from a copy, so that
// the caller can still hand it to vsnprintf.
int plain_format(char *out, std::size_t room, const char *format, va_list arguments);
