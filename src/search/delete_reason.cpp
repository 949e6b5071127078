/*
 * Turns a DeleteFailure into a short text in the caller's buffer. describe_delete_failure settles
 * each failure by a fixed phrase or a DOS error text, except delete_ran, where the interpreter did
 * run and describe_exit words its exit code instead.
 */
#include "search/delete_reason.h"

#include <cstdio>
#include <cstring>

#include "platform/dos.h"

namespace {

// Exit 1 is DOS's "invalid function": kv-command's for a command it does not carry out.
constexpr int invalid_function = 1;

// snprintf cuts a text that is too long and still terminates it, so out is a valid string whatever
// dos_error_text returns.
void put(char out[delete_reason_room], const char *text) {
    std::snprintf(out, delete_reason_room, "%s", text);
}

// What the interpreter's end says. Exit 0 with the file still there: whatever DEL removed,
// a file bears the name now.
void describe_exit(int exit_code, char out[delete_reason_room]) {
    switch (exit_code) {
    case -1:
        put(out, "the command interpreter ended abnormally");
        return;
    case 0:
        put(out, "still there after DEL");
        return;
    case invalid_function:
        put(out, "the command interpreter refused the command");
        return;
    case dos_file_not_found:
    case dos_path_not_found:
    case dos_access_denied:
    case dos_invalid_drive:
        put(out, dos_error_text(exit_code));
        return;
    default:
        // The fixed words take 42 characters and an int at most 11, so with the terminator 54 of
        // the 64 bytes are enough.
        std::snprintf(out, delete_reason_room, "the command interpreter ended with status %d",
                      exit_code);
        return;
    }
}

} // namespace

void describe_delete_failure(DeleteFailure failure, int exit_code, char out[delete_reason_room]) {
    switch (failure) {
    case delete_changed:
        put(out, "changed since it was offered");
        return;
    case delete_unsettled:
        put(out, "changed too lately to be told from a new file");
        return;
    case delete_path_refused:
        put(out, dos_error_text(dos_path_too_long));
        return;
    case delete_not_run:
        put(out, "the command interpreter could not start");
        return;
    case delete_unseen:
        put(out, "its directory could not be read after DEL");
        return;
    case delete_denied:
        put(out, dos_error_text(dos_access_denied));
        return;
    // The only failure for which exit_code is read; for the others its value has no effect.
    case delete_ran:
        describe_exit(exit_code, out);
        return;
    }
}
