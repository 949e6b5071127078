// Running one command through the interpreter that COMSPEC names, as DOS's EXEC does.
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/dos_handover.h"
#include "platform/process/child.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

constexpr std::size_t longest_command = 123; // what fits in a DOS command tail

// Where COMSPEC is unset, the interpreter beside our own executable stands in, as DOS
// sets COMSPEC when it boots. Done once, at the first command.
void default_comspec() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    if (std::getenv("COMSPEC") != nullptr) {
        return;
    }
    char self[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        return;
    }
    self[length] = '\0';
    char *slash = std::strrchr(self, '/');
    static const char interpreter[] = "kv-command";
    if (slash == nullptr || (slash - self) + 1 + sizeof interpreter > sizeof self) {
        return;
    }
    std::memcpy(slash + 1, interpreter, sizeof interpreter);
    setenv("COMSPEC", self, 1);
}

enum StartFailure { start_unset, start_relative, start_failed };

// Once per run: every later start would fail the same way.
void tell_start_failure(const char *comspec, StartFailure failure) {
    static bool told = false;
    if (told) {
        return;
    }
    told = true;
    if (failure == start_unset) {
        con_eprintf("KV-ZAPR: cannot start the command interpreter: COMSPEC is not set\n");
        return;
    }
    con_eprintf("KV-ZAPR: cannot start the command interpreter %s: %s\n", comspec,
                failure == start_relative ? "COMSPEC is not an absolute path"
                                          : dos_error_text(dos_errno));
}

// The exit code of the command last run, -1 until one has ended by itself.
int last_exit = -1;

// Unlike the other services, this one hands no press on: a press during the child waits for
// the caller's next service call, by when whatever the caller showed around the command is
// in place again.
int run_command(const char *command, const ChildSetup &setup) {
    last_exit = -1;
    default_comspec();
    const char *comspec = std::getenv("COMSPEC");
    if (comspec == nullptr || comspec[0] == '\0') {
        dos_errno = dos_file_not_found;
        tell_start_failure(comspec, start_unset);
        return -1;
    }
    // A run stands in the tree it cleans: a name relative to it would start whatever file
    // that tree holds under the name (a DOS-style "C:\COMMAND.COM" too).
    if (comspec[0] != '/') {
        dos_errno = dos_file_not_found;
        tell_start_failure(comspec, start_relative);
        return -1;
    }
    if (std::strlen(command) > longest_command) {
        dos_errno = dos_invalid_argument;
        return -1;
    }
    con_flush();
    char switch_text[] = "/C";
    char *argv[] = {const_cast<char *>(comspec), switch_text, const_cast<char *>(command), nullptr};
    const ChildRun run = platform_run_child(comspec, argv, setup);
    if (run == child_not_started) {
        const int reason = dos_errno;
        tell_start_failure(comspec, start_failed);
        dos_errno = reason;
        return -1;
    }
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
    const ChildSetup setup = {child_output_discarded, handover.environment_entry,
                              handover.descriptor};
    return run_command(command, setup);
}
