// DEL of one file. The entry is looked up by DOS name in its directory, reached one
// component at a time without following links, or reached as the hand-over names it and
// checked to be the file offered, and removed with unlinkat on that directory's
// descriptor: a directory swapped for a link meanwhile cannot redirect it.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/dos_delete.h"
#include "platform/dos_sentry.h"
#include "platform/names/dos_paths.h"
#include "platform/handover/handover.h"
#include "platform/resolve/resolve.h"
#include "platform/sentry/sentry.h"

namespace {

// The failure, as every DOS service reports one.
int refuse(int error) {
    dos_errno = error;
    return -1;
}

// The one place an entry is removed, once every check has passed: it is the file offered
// where a hand-over named one, a non-directory, and writable or a link. On a protected
// drive it goes to the Trash instead. Between the last check and the unlink the name can
// still be exchanged by whoever may write the directory (Linux unlinks by name only).
int remove_checked_entry(const ReachedEntry &entry, const char *full_path) {
    if (dos_sentry_guards(entry.parent.drive)) {
        return sentry_move_entry(&entry, full_path);
    }
    if (unlinkat(entry.parent.fd, entry.host_name, 0) != 0) {
        return refuse(errno == ENOENT ? dos_file_not_found : dos_access_denied);
    }
    return 0;
}

} // namespace

int dos_delete_file(const char *path) {
    if (std::strpbrk(path, "*?") != nullptr) {
        return refuse(dos_access_denied);
    }
    if (std::strlen(path) >= dos_max_path) {
        return refuse(dos_path_too_long);
    }
    char full[dos_max_path];
    if (dos_full_path_text(path, full, sizeof full) != 0) {
        return -1;
    }
    const std::size_t length = std::strlen(full);
    if (full[length - 1] == '\\') {
        return refuse(dos_access_denied); // a directory, or a drive's root
    }
    // The entry the program confirmed, when it says which; else found by listing.
    ReachedEntry entry;
    const int handed = handover_entry(full, &entry);
    if (handed < 0 || (handed == 0 && resolve_entry(full, &entry) != 0)) {
        return -1;
    }
    if (entry.kind != entry_file || (!S_ISLNK(entry.mode) && (entry.mode & S_IWUSR) == 0)) {
        return refuse(dos_access_denied);
    }
    return remove_checked_entry(entry, full);
}
