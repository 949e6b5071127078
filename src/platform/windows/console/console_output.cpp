// Standard output as DOS gives it, on Windows: each write straight out on the console or
// another character device, so a prompt shows before its key is read; 512-byte blocks
// when redirected to a file or a pipe. The bytes are the same as on every host (LF line
// ends, UTF-8); only on a console are they handed over as UTF-16. A write that fails
// loses that text, is told once and counted; a pipe whose reader has gone ends the
// program, as it would end any host tool.
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/dos_listing.h"
#include "platform/console/plain_format.h"
#include "platform/console/progress_line.h"
#include "platform/console/shown_text.h"
#include "platform/windows/console/console_host.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::size_t block_size = 512;

enum OutputKind { output_undecided, output_direct, output_blocks };

OutputKind output_kind = output_undecided;
char block[block_size];
std::size_t block_used = 0;
const char *program_name = "KV-ZAPR";
unsigned write_failures = 0;
bool output_broken = false;

int put_error(const char *text, std::size_t length);
int format_to(int (*put)(const char *, std::size_t), const char *format, ...);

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
    if (write_failures++ == 0) {
        format_to(put_error, "%s: cannot write standard output: %s\n", program_name,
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

int write_block() {
    const std::size_t length = block_used;
    block_used = 0;
    return write_output(block, length);
}

int put_blocks(const char *text, std::size_t length) {
    int result = 0;
    while (length > 0) {
        const std::size_t room = block_size - block_used;
        const std::size_t part = length < room ? length : room;
        for (std::size_t i = 0; i < part; ++i) {
            block[block_used + i] = text[i];
        }
        block_used += part;
        text += part;
        length -= part;
        if (block_used == block_size && write_block() != 0) {
            result = -1;
        }
    }
    return result;
}

int put_output(const char *text, std::size_t length) {
    if (kind_of_output() == output_direct) {
        return write_output(text, length);
    }
    return put_blocks(text, length);
}

int put_error(const char *text, std::size_t length) {
    return console_write_all(STD_ERROR_HANDLE, text, length);
}

// Formats into a buffer of its own size and hands the text to put: the count, or -1. A
// line of progress is taken down first, so the text stands where it would without it.
int format_list_to(int (*put)(const char *, std::size_t), const char *format,
                   va_list arguments) {
    char local[1024];
    va_list again;
    va_copy(again, arguments);
    int length = plain_format(local, sizeof local, format, arguments);
    if (length < 0) {
        length = std::vsnprintf(local, sizeof local, format, arguments);
    }
    char *text = local;
    if (length >= static_cast<int>(sizeof local)) {
        text = static_cast<char *>(std::malloc(static_cast<std::size_t>(length) + 1));
        if (text != nullptr) {
            std::vsnprintf(text, static_cast<std::size_t>(length) + 1, format, again);
        }
    }
    va_end(again);
    if (length < 0 || text == nullptr) {
        return -1;
    }
    con_show_as_text(text, static_cast<std::size_t>(length));
    progress_take_down();
    const int result = put(text, static_cast<std::size_t>(length)) == 0 ? length : -1;
    if (text != local) {
        std::free(text);
    }
    return result;
}

int format_to(int (*put)(const char *, std::size_t), const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int result = format_list_to(put, format, arguments);
    va_end(arguments);
    return result;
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

// A text from outside may hold bytes a console would act on rather than show (escape
// sequences, with virtual terminal processing on): each byte that does not show as the
// character it is becomes '?'; the line break is the one control printed.
void con_show_as_text(char *text, std::size_t length) {
    std::size_t at = 0;
    while (at < length) {
        const auto first = static_cast<unsigned char>(text[at]);
        std::size_t size = 1;
        bool shows = first == '\n' || (first >= 0x20 && first < 0x7F);
        if (first >= 0x80) {
            const auto character = static_cast<std::size_t>(dos_utf8_length(first));
            shows = character > 1 && character <= length - at &&
                    dos_name_utf8_clean(text + at, character);
            size = shows ? character : 1;
        }
        if (!shows) {
            text[at] = '?';
        }
        at += size;
    }
}

void con_start_streams(const char *name) {
    program_name = name;
    fill_missing(STD_INPUT_HANDLE, GENERIC_READ);
    fill_missing(STD_OUTPUT_HANDLE, GENERIC_READ);
    fill_missing(STD_ERROR_HANDLE, GENERIC_WRITE);
}

int con_printf(const char *format, ...) {
    dos_deliver_interrupt();
    va_list arguments;
    va_start(arguments, format);
    const int result = format_list_to(put_output, format, arguments);
    va_end(arguments);
    return result;
}

int con_eprintf(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int result = format_list_to(put_error, format, arguments);
    va_end(arguments);
    return result;
}

int con_flush() {
    return block_used > 0 ? write_block() : 0;
}

unsigned con_write_failures() {
    return write_failures;
}
