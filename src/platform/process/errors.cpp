// The platform's error number and its texts.
#include "platform/console.h"
#include "platform/dos.h"

// One slot for the whole program: host_spawn sets it on failure and leaves it alone on success, so
// read it only after a call has failed.
int dos_errno = dos_ok;

const char *dos_error_text(int error) {
    switch (error) {
    case dos_ok:
        return "No error";
    case dos_file_not_found:
        return "File not found";
    case dos_path_not_found:
        return "Path not found";
    case dos_too_many_open:
        return "Too many open files";
    case dos_access_denied:
        return "Access denied";
    case dos_invalid_handle:
        return "Invalid handle";
    case dos_no_memory:
        return "Not enough memory";
    case dos_bad_environment:
        return "Environment too large";
    case dos_bad_format:
        return "Not an executable program";
    case dos_invalid_drive:
        return "Invalid drive specification";
    case dos_no_more_files:
        return "No more files";
    case dos_invalid_argument:
        return "Invalid argument";
    case dos_path_too_long:
        return "Path too long";
    case dos_ambiguous_name:
        return "Ambiguous file name";
    case dos_directory_changed:
        return "Directory changed";
    case dos_read_fault:
        return "Read fault";
    case dos_file_exists:
        return "File exists";
    default:
        return "Unknown error";
    }
}

// Reads dos_errno when called, so call it before another service can overwrite the number; with
// dos_path_not_found and prefix "A" it prints "A: Path not found".
void dos_report_error(const char *prefix) {
    con_eprintf("%s: %s\n", prefix, dos_error_text(dos_errno));
}
