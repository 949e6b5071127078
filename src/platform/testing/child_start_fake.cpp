// A child start that is recorded, and then run, acted out by the test, or refused.
#include "platform/child.h"
#include "platform/dos.h"
#include "test_state.h"

int platform_start_child(const char *path, char *const argv[]) {
    const char *command_line = argv[1] != nullptr && argv[2] != nullptr ? argv[2] : "";
    test_state.commands.emplace_back(command_line);
    switch (test_state.child_mode) {
    case child_fail_start:
        dos_errno = dos_file_not_found;
        return -1;
    case child_record_only:
        if (test_state.child_action != nullptr) {
            test_state.child_action(command_line);
        }
        return 0;
    case child_run_real:
        break;
    }
    return host_spawn(path, argv);
}
