// Standard output as DOS gives it, on Windows: each write straight out on the console or
// another character device, so a prompt shows before its key is read; 512-byte blocks
// when redirected to a file or a pipe. The bytes are the same as on every host (LF line
// ends, UTF-8); only on a console are they handed over as UTF-16. A write that fails
// loses that text, is told once and counted; a pipe whose reader has gone ends the
// program, as it would end any host tool.
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/console/output_blocks.h"
#include "platform/console/output_failures.h"
#include "platform/console/output_format.h"
#include "platform/windows/console/console_host.h"

#include <cstdarg>

namespace {

enum OutputKind { output_undecided, output_direct, output_blocks };

OutputKind output_kind = output_undecided;
const char *program_name = "KV-ZAPR";
bool output_broken = false;

int put_error(const char *text, std::size_t length);

// The reason of a failed write, in the words the C library gives it on every host.
const char *reason_of(DWORD error) {
    switch (error) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return "Broken pipe";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "No space left on device";
    case ERROR_INVALID_HANDLE:
        return "Bad file descriptor";
    case ERROR_ACCESS_DENIED:
        return "Permission denied";
    default:
        return "Input/output error";
    }
}

// Every write to standard output passes here. After a broken pipe nothing is written any
// more, so the exit it starts (whose handlers print) cannot start another.
int write_output(const char *text, std::size_t length) {
    if (output_broken) {
        return -1;
    }
    if (console_write_all(STD_OUTPUT_HANDLE, text, length) == 0) {
        return 0;
    }
    const DWORD error = GetLastError();
    if (output_failure_counted()) {
        con_format_to(put_error, "%s: cannot write standard output: %s\n", program_name,
                      reason_of(error));
    }
    if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA) {
        output_broken = true;
        dos_exit(1);
    }
    return -1;
}

OutputKind kind_of_output() {
    if (output_kind == output_undecided) {
        HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
        const bool device = handle != nullptr && handle != INVALID_HANDLE_VALUE &&
                            GetFileType(handle) == FILE_TYPE_CHAR;
        output_kind = device ? output_direct : output_blocks;
    }
    return output_kind;
}

int put_output(const char *text, std::size_t length) {
    if (kind_of_output() == output_direct) {
        return write_output(text, length);
    }
    return output_blocks_put(text, length, write_output);
}

int put_error(const char *text, std::size_t length) {
    return console_write_all(STD_ERROR_HANDLE, text, length);
}

// A standard handle that is missing gets the null device (standard output read-only, so
// that every write to it fails and is told), as a closed descriptor does on POSIX.
void fill_missing(DWORD standard_handle, DWORD access) {
    HANDLE handle = GetStdHandle(standard_handle);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
        return;
    }
    HANDLE null_device = CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
    if (null_device != INVALID_HANDLE_VALUE) {
        SetStdHandle(standard_handle, null_device);
    }
}

} // namespace

void con_start_streams(const char *name) {
    program_name = name;
    output_streams_started();
    fill_missing(STD_INPUT_HANDLE, GENERIC_READ);
    fill_missing(STD_OUTPUT_HANDLE, GENERIC_READ);
    fill_missing(STD_ERROR_HANDLE, GENERIC_WRITE);
}

int con_printf(const char *format, ...) {
    dos_deliver_interrupt();
    va_list arguments;
    va_start(arguments, format);
    const int result = con_format_list_to(put_output, format, arguments);
    va_end(arguments);
    return result;
}

int con_eprintf(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int result = con_format_list_to(put_error, format, arguments);
    va_end(arguments);
    return result;
}

int con_flush() {
    return output_blocks_flush(write_output);
}
