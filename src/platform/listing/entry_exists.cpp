// Whether a DOS path names an entry now, by resolving its directory and looking the name
// up there.
#include "platform/dos.h"
#include "platform/resolve/resolve.h"

int dos_entry_exists(const char *path) {
    char full[dos_max_path];
    if (dos_full_path_text(path, full, sizeof full) != 0) {
        return -1;
    }
    ReachedDir parent;
    const char *name = resolve_parent(full, &parent);
    if (name == nullptr) {
        return -1;
    }
    if (resolve_is_null_device(name)) {
        return 1;
    }
    char host_name[host_name_room];
    const int bearers = resolve_lookup(parent.fd, name, host_name);
    return bearers < 0 ? -1 : bearers > 0 ? 1 : 0;
}
