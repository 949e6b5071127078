// The move of one file into the Trash, in place of its deletion. The record is written
// first, with O_EXCL so that no other record is overwritten, and the file moved after it
// with RENAME_NOREPLACE, so that nothing in files/ is overwritten either: a process ended
// at any point leaves the file where it was, or in the Trash with its record, or in place
// with a record of nothing, which a purge tidies. Never a copy, never a deletion instead.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/large_data.h"
#include "platform/sentry/sentry.h"
#include "platform/sentry/sentry_info.h"
#include "platform/sentry/sentry_step.h"

namespace {

constexpr int name_tries = 100;
constexpr unsigned rename_noreplace = 1; // RENAME_NOREPLACE, which musl's headers lack

int rename_noreplace_at(int from_fd, const char *from, int to_fd, const char *to) {
    return static_cast<int>(syscall(SYS_renameat2, from_fd, from, to_fd, to, rename_noreplace));
}

int fail(const char *dos_path, const char *why) {
    char what[dos_max_path + 32];
    std::snprintf(what, sizeof what, "%s not moved to the Trash", dos_path);
    sentry_tell(what, why);
    dos_errno = dos_access_denied;
    return -1;
}

// The file's absolute host path, from the drive's root and its directory's path, and the form its record
// keeps: the same in the home Trash, relative to the Trash's directory in a .Trash-UID.
bool host_paths(const ReachedEntry *entry, const SentryTrash &trash, char *absolute,
                const char **kept) {
    if (!sentry_dir_text(&entry->parent, 0, absolute)) {
        return false;
    }
    const std::size_t at = std::strlen(absolute);
    const int length = std::snprintf(absolute + at, host_path_room - at, "%s%s",
                                     at == 1 ? "" : "/", entry->host_name);
    if (length < 0 || static_cast<std::size_t>(length) >= host_path_room - at) {
        return false;
    }
    *kept = absolute;
    if (trash.kind == trash_top) {
        const std::size_t top = std::strcmp(trash.top, "/") == 0 ? 0 : std::strlen(trash.top);
        if (std::strncmp(absolute, trash.top, top) != 0 || absolute[top] != '/') {
            return false;
        }
        *kept = absolute + top + 1;
    }
    return true;
}

// The name in the Trash for try number `attempt`: the host name, then the host name with a
// suffix that differs from try to try and from process to process, so that a name taken
// by many (F000.BAK of every directory) costs a try or two rather than a search through
// NAME_2, NAME_3, ...; false where the record's name would not fit a directory entry.
bool trash_name(const char *host_name, int attempt, char out[host_name_room]) {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const unsigned long token = (static_cast<unsigned long>(now.tv_nsec) ^
                                 (static_cast<unsigned long>(getpid()) << 20)) +
                                static_cast<unsigned long>(attempt);
    const int length = attempt == 0 ? std::snprintf(out, host_name_room, "%s", host_name)
                                     : std::snprintf(out, host_name_room, "%s_%lx", host_name,
                                                     token & 0xFFFFFFFFul);
    return length > 0 && static_cast<std::size_t>(length) + sizeof sentry_info_suffix <=
                             host_name_room;
}

// Writes the record under a name not yet taken; 0 with the name, -1 with errno.
int make_record(const SentryTrash &trash, const char *host_name, const char *text,
                std::size_t length, int attempt, char name[host_name_room]) {
    char record[host_name_room + sizeof sentry_info_suffix];
    if (!trash_name(host_name, attempt, name)) {
        std::snprintf(name, host_name_room, "kv-zapr-%d", attempt + 1);
    }
    std::snprintf(record, sizeof record, "%s%s", name, sentry_info_suffix);
    const int fd = openat(trash.info_fd, record, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0) {
        return -1;
    }
    const bool written = write(fd, text, length) == static_cast<ssize_t>(length);
    const int saved = errno;
    if (close(fd) != 0 || !written) {
        unlinkat(trash.info_fd, record, 0);
        errno = written ? errno : saved;
        return -1;
    }
    return 0;
}

void drop_record(const SentryTrash &trash, const char *name) {
    char record[host_name_room + sizeof sentry_info_suffix];
    std::snprintf(record, sizeof record, "%s%s", name, sentry_info_suffix);
    unlinkat(trash.info_fd, record, 0);
}

// Records and moves under the lock: 0, or -1 with errno.
int record_and_move(const ReachedEntry *entry, const SentryTrash &trash, const char *text,
                    std::size_t length) {
    for (int attempt = 0; attempt < name_tries; ++attempt) {
        char name[host_name_room];
        if (make_record(trash, entry->host_name, text, length, attempt, name) != 0) {
            if (errno == EEXIST) {
                continue;
            }
            return -1;
        }
        sentry_step_done(sentry_step_record_made);
        if (rename_noreplace_at(entry->parent.fd, entry->host_name, trash.files_fd, name) == 0) {
            sentry_step_done(sentry_step_moved);
            return 0;
        }
        const int saved = errno;
        drop_record(trash, name);
        if (saved != EEXIST) {
            errno = saved;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

} // namespace

int sentry_move_entry(const ReachedEntry *entry, const char *dos_path) {
    KV_LARGE_DATA static SentryTrash trash;
    char why[sentry_why_room];
    if (sentry_trash_for(&entry->parent, trash_make, &trash, why) != 0) {
        return fail(dos_path, why);
    }
    KV_LARGE_DATA static char absolute[host_path_room];
    KV_LARGE_DATA static char text[host_path_room * 3 + 256];
    const char *kept = nullptr;
    std::size_t length = 0;
    if (!host_paths(entry, trash, absolute, &kept) ||
        (length = sentry_info_write(kept, dos_path, sentry_now(), text, sizeof text)) == 0) {
        sentry_trash_close(&trash);
        return fail(dos_path, "its host path is too long for a record");
    }
    if (flock(trash.info_fd, LOCK_EX) != 0) {
        std::snprintf(why, sizeof why, "%.400s/info: %s", trash.where, std::strerror(errno));
        sentry_trash_close(&trash);
        return fail(dos_path, why);
    }
    sentry_step_done(sentry_step_locked);
    const int moved = record_and_move(entry, trash, text, length);
    const int saved = errno;
    if (moved == 0) {
        sentry_purge_some(&trash, entry->parent.drive);
    }
    flock(trash.info_fd, LOCK_UN);
    sentry_trash_close(&trash);
    if (moved != 0) {
        if (saved == ENOENT) {
            dos_errno = dos_file_not_found; // gone meanwhile: nothing to keep
            return -1;
        }
        std::snprintf(why, sizeof why, "%.400s: %s", trash.where, std::strerror(saved));
        return fail(dos_path, why);
    }
    return 0;
}
