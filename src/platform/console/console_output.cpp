// Standard output as DOS gives it: each write straight out on a character device, so a
// prompt shows before its key is read; 512-byte blocks when redirected, and on the null
// device, which shows nothing to anyone and so gains nothing from a write a line. A write
// that fails (a full disk, a closed descriptor) loses that text, is told once and counted;
// a pipe whose reader has gone ends the program, as it would end any host tool.
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/dos_listing.h"
#include "platform/console/host_io.h"
#include "platform/console/plain_format.h"
#include "platform/console/progress_line.h"
#include "platform/console/shown_text.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr std::size_t block_size = 512;

enum OutputKind { output_undecided, output_direct, output_blocks };

OutputKind output_kind = output_undecided;
char block[block_size];
std::size_t block_used = 0;
const char *program_name = "KV-ZAPR";
unsigned write_failures = 0;
bool output_broken = false;
bool streams_started = false;

int put_error(const char *text, std::size_t length);
int format_to(int (*put)(const char *, std::size_t), const char *format, ...);

// Every write to standard output passes here. After a broken pipe nothing is written any
// more, so the exit it starts (whose handlers print) cannot start another.
int write_output(const char *text, std::size_t length) {
    if (output_broken) {
        return -1;
    }
    if (host_write_all(STDOUT_FILENO, text, length) == 0) {
        return 0;
    }
    const int error = errno;
    if (write_failures++ == 0) {
        format_to(put_error, "%s: cannot write standard output: %s\n", program_name,
                  std::strerror(error));
    }
    if (error == EPIPE) {
        output_broken = true;
        dos_exit(1);
    }
    return -1;
}

OutputKind kind_of_output() {
    if (output_kind == output_undecided) {
        struct stat status {};
        const bool device = fstat(STDOUT_FILENO, &status) == 0 && S_ISCHR(status.st_mode);
        const bool null_device = device && status.st_rdev == makedev(1, 3);
        output_kind = device && !null_device ? output_direct : output_blocks;
    }
    return output_kind;
}

int write_block() {
    std::size_t length = block_used;
    block_used = 0;
    return write_output(block, length);
}

int put_blocks(const char *text, std::size_t length) {
    int result = 0;
    while (length > 0) {
        std::size_t room = block_size - block_used;
        std::size_t part = length < room ? length : room;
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
    return host_write_all(STDERR_FILENO, text, length);
}

} // namespace

// A text from outside, such as a mask as typed, may hold bytes a terminal would act on
// rather than show: ENQ makes some terminals answer with text that comes back as keys, and
// escape sequences and 8-bit controls move, retitle or query it. Each byte that does not
// show as the character it is becomes '?'; the line break is the one control printed.
void con_show_as_text(char *text, std::size_t length) {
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

namespace {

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
    int result = put(text, static_cast<std::size_t>(length)) == 0 ? length : -1;
    if (text != local) {
        std::free(text);
    }
    return result;
}

int format_to(int (*put)(const char *, std::size_t), const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int result = format_list_to(put, format, arguments);
    va_end(arguments);
    return result;
}

// Opens the null device on descriptor `fd`, which is closed: open takes the lowest free
// number, and every lower one is open already.
void fill_closed(int fd, int flags) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
        const int opened = open("/dev/null", flags | O_CLOEXEC);
        if (opened >= 0 && opened != fd) {
            close(opened);
        } else if (opened == fd) {
            // A standard stream is inherited by the interpreter, as it would have been.
            fcntl(fd, F_SETFD, 0);
        }
    }
}

} // namespace

void con_start_streams(const char *name) {
    program_name = name;
    streams_started = true;
    fill_closed(STDIN_FILENO, O_RDONLY);
    fill_closed(STDOUT_FILENO, O_RDONLY);
    fill_closed(STDERR_FILENO, O_WRONLY);
}

int con_printf(const char *format, ...) {
    dos_deliver_interrupt();
    va_list arguments;
    va_start(arguments, format);
    int result = format_list_to(put_output, format, arguments);
    va_end(arguments);
    return result;
}

int con_eprintf(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int result = format_list_to(put_error, format, arguments);
    va_end(arguments);
    return result;
}

int con_flush() {
    return block_used > 0 ? write_block() : 0;
}

unsigned con_write_failures() {
    return write_failures;
}

int con_exit_status(int status) {
    return status == 0 && streams_started && write_failures > 0 ? 1 : status;
}
