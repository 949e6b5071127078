// Duplicating a handle, in the shipped program.
#include "platform/dos.h"
#include "platform/resolve/handles_host.h"

int dos_dup(int handle) {
    return host_dup(handle);
}
