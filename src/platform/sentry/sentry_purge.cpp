// The purge at each DEL on a protected drive: at most a few of the drive's own entries,
// oldest deletion first, past its age limit or while its entries hold more than their share
// of the disk, are deleted for real; a record whose file is gone is tidied, and a file
// without a record goes by its age alone. Other tools' entries are never touched. The pass reads info/ whole, so it runs only where the last one
// left something to do or a minute has passed: no DEL walks the Trash each time.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/resolve/host_stat.h"
#include "platform/sentry/sentry.h"
#include "platform/sentry/sentry_records.h"

namespace {

constexpr int purge_per_delete = 8;
constexpr std::time_t purge_pause_seconds = 60;
constexpr char purge_marker[] = ".kv-zapr-purged";

struct Candidate {
    char name[host_name_room];
    std::int64_t deleted;
    std::uint64_t bytes;
    bool orphan; // a file without a record: whose it is nobody can tell, so only its age counts
};

// The drive's entries found, in a block of the C library's heap (the interpreter has no
// C++ runtime); a block that cannot grow leaves the rest for a later pass.
struct Gathering {
    const SentryTrash *trash;
    int drive;
    Candidate *found;
    std::size_t count;
    std::size_t capacity;
};

bool add(Gathering &gathering, const char *name, std::int64_t deleted, std::uint64_t bytes,
         bool orphan) {
    if (gathering.count == gathering.capacity) {
        const std::size_t next = gathering.capacity == 0 ? 64 : gathering.capacity * 2;
        void *grown = std::realloc(gathering.found, next * sizeof(Candidate));
        if (grown == nullptr) {
            return false;
        }
        gathering.found = static_cast<Candidate *>(grown);
        gathering.capacity = next;
    }
    Candidate &candidate = gathering.found[gathering.count++];
    std::snprintf(candidate.name, sizeof candidate.name, "%s", name);
    candidate.deleted = deleted;
    candidate.bytes = bytes;
    candidate.orphan = orphan;
    return true;
}

bool gather(const char *name, const SentryInfo &info, void *context) {
    auto &gathering = *static_cast<Gathering *>(context);
    if (!sentry_record_of_drive(info, gathering.drive)) {
        return true;
    }
    struct statx status;
    if (statx(gathering.trash->files_fd, name, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_BLOCKS,
              &status) != 0) {
        if (errno == ENOENT) {
            sentry_drop_record(*gathering.trash, name); // a record of nothing
        }
        return true;
    }
    if (S_ISDIR(status.stx_mode)) {
        return true; // a DEL never moves a directory: not ours to remove
    }
    return add(gathering, name, sentry_date_seconds(info.deleted), status.stx_blocks * 512, false);
}

// A file without a record, dated by its ctime (its move into files/), in the local time the
// records keep.
bool gather_found(const char *name, const struct statx &status, void *context) {
    if (S_ISDIR(status.stx_mode)) {
        return true;
    }
    const std::time_t when = static_cast<std::time_t>(status.stx_ctime.tv_sec);
    std::tm local{};
    localtime_r(&when, &local);
    const SentryDate date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                          local.tm_hour,        local.tm_min,     local.tm_sec};
    return add(*static_cast<Gathering *>(context), name, sentry_date_seconds(date), 0, true);
}

// Whether the last pass is under a minute old; a pass that leaves work marks none.
bool paused(const SentryTrash &trash) {
    struct statx status;
    return statx(trash.dir_fd, purge_marker, AT_SYMLINK_NOFOLLOW, STATX_MTIME, &status) == 0 &&
           std::time(nullptr) - status.stx_mtime.tv_sec < purge_pause_seconds;
}

void mark(const SentryTrash &trash, bool work_left) {
    if (work_left) {
        unlinkat(trash.dir_fd, purge_marker, 0);
        return;
    }
    const int fd = openat(trash.dir_fd, purge_marker,
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd >= 0) {
        futimens(fd, nullptr);
        close(fd);
    }
}

} // namespace

void sentry_purge_some(const SentryTrash *trash, int drive) {
    if (paused(*trash)) {
        return;
    }
    Gathering gathering{trash, drive, nullptr, 0, 0};
    if (sentry_each_record(*trash, gather, &gathering) != 0 ||
        sentry_each_found(*trash, gather_found, &gathering) != 0) {
        std::free(gathering.found);
        return;
    }
    Candidate *const first = gathering.found;
    Candidate *const last = first + gathering.count;
    std::sort(first, last,
              [](const Candidate &a, const Candidate &b) { return a.deleted < b.deleted; });
    std::uint64_t held = 0;
    for (const Candidate *candidate = first; candidate != last; ++candidate) {
        held += candidate->bytes;
    }
    struct statvfs disk;
    const std::uint64_t share =
        fstatvfs(trash->files_fd, &disk) != 0
            ? UINT64_MAX
            : static_cast<std::uint64_t>(disk.f_blocks) * disk.f_frsize / 100 *
                  static_cast<std::uint64_t>(sentry_limits().percent[drive]);
    const std::int64_t oldest_kept =
        sentry_date_seconds(sentry_now()) - std::int64_t{86400} * sentry_limits().days[drive];
    int purged = 0;
    bool work_left = false;
    for (const Candidate *at = first; at != last; ++at) {
        const Candidate &candidate = *at;
        const bool too_old = candidate.deleted < oldest_kept;
        if (!too_old && held <= share) {
            break;
        }
        if (candidate.orphan && !too_old) {
            continue;
        }
        if (purged == purge_per_delete) {
            work_left = true;
            break;
        }
        if (unlinkat(trash->files_fd, candidate.name, 0) == 0 || errno == ENOENT) {
            if (!candidate.orphan) {
                sentry_drop_record(*trash, candidate.name);
            }
            held -= std::min(held, candidate.bytes);
            ++purged;
        }
    }
    std::free(gathering.found);
    mark(*trash, work_left);
}
