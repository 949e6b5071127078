// The child start of the shipped program: straight to the host.
#include "platform/child.h"

int platform_start_child(const char *path, char *const argv[], ChildOutput output) {
    return host_spawn(path, argv, output);
}
