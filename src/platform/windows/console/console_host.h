// The console's handles and writing on them (internal to the platform on Windows).
#pragma once

#include <cstddef>

#include <windows.h>

// Whether a handle is a console (a screen buffer or the console's input).
bool handle_is_console(HANDLE handle);

// Writes every byte on the standard handle named (STD_OUTPUT_HANDLE, STD_ERROR_HANDLE):
// on a console as UTF-16 by WriteConsoleW, so the console shows the characters the bytes
// are whatever its code page; elsewhere the bytes themselves, with no line end changed.
// 0, or -1 when the handle refused them.
int console_write_all(DWORD standard_handle, const char *text, std::size_t length);

// The console's screen buffer (CONOUT$), opened once, whatever standard output is; or
// INVALID_HANDLE_VALUE when the program has no console.
HANDLE console_screen();
