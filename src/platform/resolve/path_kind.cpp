// A path's kind, by the resolution every service uses: the parent reached from the root,
// the name looked up among its entries, and the entry itself never followed.
#include "platform/dos.h"

#include "platform/names/dos_paths.h"
#include "platform/resolve/resolve.h"

int dos_path_is_directory(const char *path) {
    char full[dos_max_path];
    if (dos_full_path_text(path, full, sizeof full) != 0) {
        return -1;
    }
    ReachedEntry entry;
    if (resolve_entry(full, &entry) == 0) {
        return entry.kind == entry_directory ? 1 : 0;
    }
    const bool unreachable = dos_errno != dos_file_not_found && dos_errno != dos_ambiguous_name;
    return unreachable ? -1 : 0;
}
