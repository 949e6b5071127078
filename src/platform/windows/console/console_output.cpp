// Standard output as DOS gives it, on Windows: each write straight out on the console or
// another character device, so a prompt shows before its key is read; 512-byte blocks
// when redirected to a file or a pipe. The bytes are the same as on every host (LF line
// ends, UTF-8); only on a console are they handed over as UTF-16. A write that fails
// loses that text and the run goes on.
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/dos_listing.h"
#include "platform/console/plain_format.h"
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
    return console_write_all(STD_OUTPUT_HANDLE, block, length);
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
        return console_write_all(STD_OUTPUT_HANDLE, text, length);
    }
    return put_blocks(text, length);
}

int put_error(const char *text, std::size_t length) {
    return console_write_all(STD_ERROR_HANDLE, text, length);
}

// A text from outside may hold bytes a console would act on rather than show (escape
// sequences, with virtual terminal processing on): each byte that does not show as the
// character it is becomes '?'; the line break is the one control printed.
void show_as_text(char *text, std::size_t length) {
    std::size_t at = 0;
    while (at < length) {
        const auto byte = static_cast<unsigned char>(text[at]);
        std::size_t size = 1;
        bool shows = byte == '\n' || (byte >= 0x20 && byte < 0x7F);
        if (byte >= 0x80) {
            const auto character = static_cast<std::size_t>(dos_utf8_length(byte));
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

// Formats into a buffer of its own size and hands the text to put: the count, or -1.
int format_to(int (*put)(const char *, std::size_t), const char *format, va_list arguments) {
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
    show_as_text(text, static_cast<std::size_t>(length));
    const int result = put(text, static_cast<std::size_t>(length)) == 0 ? length : -1;
    if (text != local) {
        std::free(text);
    }
    return result;
}

} // namespace

int con_printf(const char *format, ...) {
    dos_deliver_interrupt();
    va_list arguments;
    va_start(arguments, format);
    const int result = format_to(put_output, format, arguments);
    va_end(arguments);
    return result;
}

int con_eprintf(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int result = format_to(put_error, format, arguments);
    va_end(arguments);
    return result;
}

void con_flush() {
    if (block_used > 0) {
        write_block();
    }
}
