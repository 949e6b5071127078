// Standard output as DOS gives it: each write straight out on a character device, so a
// prompt shows before its key is read; 512-byte blocks when redirected, and on the null
// device, which shows nothing to anyone and so gains nothing from a write a line. A write
// that fails (a full disk, a closed descriptor) loses that text, is told once and counted;
// a pipe whose reader has gone ends the program, as it would end any host tool.
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/console/host_io.h"
#include "platform/console/output_blocks.h"
#include "platform/console/output_failures.h"
#include "platform/console/output_format.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

enum OutputKind { output_undecided, output_direct, output_blocks };

OutputKind output_kind = output_undecided;
const char *program_name = "KV-ZAPR";
bool output_broken = false;

int put_error(const char *text, std::size_t length);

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
    if (output_failure_counted()) {
        con_format_to(put_error, "%s: cannot write standard output: %s\n", program_name,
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

int put_output(const char *text, std::size_t length) {
    if (kind_of_output() == output_direct) {
        return write_output(text, length);
    }
    return output_blocks_put(text, length, write_output);
}

int put_error(const char *text, std::size_t length) {
    return host_write_all(STDERR_FILENO, text, length);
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
    output_streams_started();
    fill_closed(STDIN_FILENO, O_RDONLY);
    fill_closed(STDOUT_FILENO, O_RDONLY);
    fill_closed(STDERR_FILENO, O_WRONLY);
}

int con_printf(const char *format, ...) {
    dos_deliver_interrupt();
    va_list arguments;
    va_start(arguments, format);
    int result = con_format_list_to(put_output, format, arguments);
    va_end(arguments);
    return result;
}

int con_eprintf(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int result = con_format_list_to(put_error, format, arguments);
    va_end(arguments);
    return result;
}

int con_flush() {
    return output_blocks_flush(write_output);
}
