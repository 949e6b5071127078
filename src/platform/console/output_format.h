// The console's printf, the same on every host (internal to the console).
#pragma once

#include <cstdarg>
#include <cstddef>

// Hands text to a stream: 0, or -1 when it was lost.
using ConsolePut = int (*)(const char *text, std::size_t length);

// Formats into a buffer of its own size, made safe to show, and hands the text to put: the
// count, or -1. A line of progress is taken down first, so the text stands where it would
// without it.
int con_format_list_to(ConsolePut put, const char *format, va_list arguments);
int con_format_to(ConsolePut put, const char *format, ...);
