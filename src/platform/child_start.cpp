// The child start of the shipped program: straight to the host.
#include "platform/child.h"

int platform_start_child(const char *path, char *const argv[], const ChildSetup &setup) {
    return host_spawn(path, argv, setup);
}
