// A child run that is recorded, and then run, acted out by the test, or refused.
#include "platform/process/child.h"
#include "platform/dos.h"
#include "test_state.h"

namespace {

constexpr int standard_output = 1;

// The acted-out child runs in this process, so its standard output on the null device is
// the process's own, moved for the act and put back. Where the null device cannot be
// opened or the handle not saved, it runs with standard output as it is, as a real child
// does that cannot open the device.
void act_as_child(const char *command_line, ChildOutput output) {
    int saved = -1;
    if (output == child_output_discarded) {
        DosStream *null_device = dos_open_stream("NUL", "w");
        if (null_device != nullptr) {
            saved = dos_dup(standard_output);
            if (saved != -1 && dos_force_dup(dos_stream_handle(null_device), standard_output) != 0) {
                dos_close(saved);
                saved = -1;
            }
            dos_close_stream(null_device);
        }
    }
    test_state.child_action(command_line);
    if (saved != -1) {
        dos_force_dup(saved, standard_output);
        dos_close(saved);
    }
}

} // namespace

ChildRun platform_run_child(const char *path, char *const argv[], const ChildSetup &setup) {
    if (test_state.before_child != nullptr) {
        test_state.before_child();
    }
    const char *command_line = argv[1] != nullptr && argv[2] != nullptr ? argv[2] : "";
    test_state.commands.emplace_back(command_line);
    test_state.handovers.emplace_back(setup.handover != nullptr ? setup.handover : "");
    switch (test_state.child_mode) {
    case child_fail_start:
        dos_errno = dos_file_not_found;
        return child_not_started;
    case child_record_only:
        if (test_state.child_action != nullptr) {
            act_as_child(command_line, setup.output);
        }
        test_state.child_ran_real = false;
        return child_ran;
    case child_run_real:
        break;
    }
    test_state.child_ran_real = true;
    return host_run_child(path, argv, setup);
}

int platform_child_exit() {
    return test_state.child_ran_real ? host_child_exit() : test_state.child_exit;
}
