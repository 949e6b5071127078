// UNDELETE's services over the list: an entry put back where its DOS path leads now, by
// the usual resolution that follows no link, never over anything there; a drive's entries
// purged for real. Both hold the info directory's lock, as the move does.
#include <cerrno>
#include <cstring>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/dos_sentry.h"
#include "platform/drives/drives.h"
#include "platform/names/dos_names.h"
#include "platform/sentry/sentry_list.h"
#include "platform/sentry/sentry_records.h"

namespace {

constexpr unsigned rename_noreplace = 1; // RENAME_NOREPLACE, which musl's headers lack

int refuse(int error) {
    dos_errno = error;
    return -1;
}

int error_of_rename(int error) {
    switch (error) {
    case EEXIST:
        return dos_file_exists;
    case ENOENT:
        return dos_file_not_found;
    default:
        return dos_access_denied; // another disk (EXDEV) among them: never a copy
    }
}

// Puts the file back under the lock: 0, or -1 with dos_errno.
int put_back(const ListedItem &listed, const SentryTrash &trash) {
    char dir[dos_max_path];
    const char *name = resolve_split_last(listed.item.dos_path, dir, sizeof dir);
    const char *slash = std::strrchr(listed.item.host_path, '/');
    if (name == nullptr || slash == nullptr) {
        return refuse(dos_path_not_found);
    }
    const char *host_name = slash + 1;
    char dos_name[dos_name_room];
    host_dos_name(host_name, std::strlen(host_name), dos_name);
    if (std::strcmp(dos_name, name) != 0) {
        return refuse(dos_access_denied); // the record's two paths disagree
    }
    ReachedDir parent;
    if (resolve_directory(dir, &parent) != 0) {
        return -1;
    }
    char taken[host_name_room];
    const int bearing = resolve_lookup(parent.fd, dos_name, taken);
    if (bearing != 0) {
        return refuse(bearing < 0 ? dos_path_not_found : dos_file_exists);
    }
    if (syscall(SYS_renameat2, trash.files_fd, listed.name, parent.fd, host_name,
                rename_noreplace) != 0) {
        return refuse(error_of_rename(errno));
    }
    sentry_drop_record(trash, listed.name);
    return 0;
}

} // namespace

int dos_sentry_list(const char *dir, const char pattern[fcb_width], std::size_t *count,
                    std::size_t *found) {
    const int drive = dos_drive_of_letter(dir[0]);
    if (drive < 0 || !drive_mapped(drive)) {
        return refuse(dos_invalid_drive);
    }
    sentry_list_entries(drive, dir, pattern);
    *found = sentry_found_count();
    *count = sentry_listed_count() - *found;
    return 0;
}

const SentryItem *dos_sentry_item(std::size_t index) {
    return &sentry_listed(index)->item;
}

int dos_sentry_restore(std::size_t index) {
    const ListedItem &listed = *sentry_listed(index);
    const SentryTrash &trash = *sentry_listed_trash(listed.trash);
    if (flock(trash.info_fd, LOCK_EX) != 0) {
        return refuse(dos_access_denied);
    }
    const int result = put_back(listed, trash);
    flock(trash.info_fd, LOCK_UN);
    return result;
}

int dos_sentry_purge_drive(int drive, std::size_t *purged) {
    *purged = 0;
    if (!drive_mapped(drive)) {
        return refuse(dos_invalid_drive);
    }
    sentry_list_entries(drive, nullptr, nullptr);
    int result = 0;
    for (std::size_t i = 0; i < sentry_listed_count(); ++i) {
        const ListedItem &listed = *sentry_listed(i);
        const SentryTrash &trash = *sentry_listed_trash(listed.trash);
        if (flock(trash.info_fd, LOCK_EX) != 0) {
            result = refuse(dos_access_denied);
            continue;
        }
        if (unlinkat(trash.files_fd, listed.name, 0) == 0 || errno == ENOENT) {
            sentry_drop_record(trash, listed.name);
            ++*purged;
        } else {
            result = refuse(dos_access_denied);
        }
        flock(trash.info_fd, LOCK_UN);
    }
    return result;
}
