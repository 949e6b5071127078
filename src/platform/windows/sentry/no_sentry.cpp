// The Delete Sentry on Windows: not built yet (the Recycle Bin would be its place). A
// DOSSENTRY setting is refused at the start, with its reason, so that no one who asked
// for deleted files to be kept has them removed for good; so no drive is guarded, and no
// Trash holds a file of the program's.
#include "platform/console.h"
#include "platform/dos_sentry.h"

#include <cstdlib>

int dos_start_sentry(SentryStart, const char *prefix) {
    const char *setting = std::getenv("DOSSENTRY");
    if (setting == nullptr) {
        return 0;
    }
    con_eprintf("%s: DOSSENTRY: the Delete Sentry is not available on Windows\n", prefix);
    return -1;
}

bool dos_sentry_guards(int) {
    return false;
}

int dos_sentry_list(const char *, const char[fcb_width], std::size_t *count,
                    std::size_t *found) {
    *count = 0;
    *found = 0;
    return 0;
}

const SentryItem *dos_sentry_item(std::size_t) {
    return nullptr;
}

int dos_sentry_restore(std::size_t) {
    dos_errno = dos_file_not_found;
    return -1;
}

int dos_sentry_purge_drive(int, std::size_t *purged) {
    *purged = 0;
    return 0;
}
