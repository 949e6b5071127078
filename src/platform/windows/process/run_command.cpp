// Running one command through the interpreter, as DOS's EXEC does, on Windows: the
// interpreter is DOSCOMSPEC's, else kv-command.exe beside the program (interpreter.h).
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/dos_handover.h"
#include "platform/process/child.h"
#include "platform/windows/process/interpreter.h"

#include <cstring>

namespace {

constexpr std::size_t longest_command = 123; // what fits in a DOS command tail
constexpr std::size_t interpreter_room = 32768 * 3;

// Once per run: every later start would fail the same way.
void tell_start_failure(const char *path, const char *reason) {
    static bool told = false;
    if (told) {
        return;
    }
    told = true;
    con_eprintf("KV-ZAPR: cannot start the command interpreter %s: %s\n", path, reason);
}

int last_exit = -1;

// Unlike the other services, this one hands no press on: a press during the child waits
// for the caller's next service call.
int run_command(const char *command, const ChildSetup &setup) {
    last_exit = -1;
    auto *path = static_cast<char *>(dos_malloc(interpreter_room));
    if (path == nullptr) {
        return -1;
    }
    const InterpreterPath found = interpreter_path(path, interpreter_room);
    if (found != interpreter_found) {
        dos_errno = dos_file_not_found;
        tell_start_failure(found == interpreter_not_absolute ? "named by DOSCOMSPEC" : "kv-command.exe",
                           found == interpreter_not_absolute ? "DOSCOMSPEC is not a full path"
                                                             : "the program's own path is unknown");
        dos_free(path);
        return -1;
    }
    if (std::strlen(command) > longest_command) {
        dos_free(path);
        dos_errno = dos_invalid_argument;
        return -1;
    }
    con_flush();
    char switch_text[] = "/C";
    char *argv[] = {path, switch_text, const_cast<char *>(command), nullptr};
    const ChildRun run = platform_run_child(path, argv, setup);
    if (run == child_not_started) {
        const int reason = dos_errno;
        tell_start_failure(path, dos_error_text(reason));
        dos_errno = reason;
    }
    dos_free(path);
    if (run != child_ran) {
        return -1;
    }
    last_exit = platform_child_exit();
    return 0;
}

} // namespace

int dos_last_command_exit() {
    return last_exit;
}

int dos_run_command(const char *command) {
    return run_command(command, {child_output_inherited, nullptr, -1});
}

int dos_run_command_quietly(const char *command) {
    return run_command(command, {child_output_discarded, nullptr, -1});
}

int dos_run_handed_delete(const char *command, const DeletionHandover &handover) {
    return run_command(command, {child_output_discarded, handover.environment_entry, -1});
}
