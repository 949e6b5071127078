// The child run of the shipped program: straight to the host.
#include "platform/process/child.h"

ChildRun platform_run_child(const char *path, char *const argv[], const ChildSetup &setup) {
    return host_run_child(path, argv, setup);
}

int platform_child_exit() {
    return host_child_exit();
}
