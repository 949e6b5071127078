// The records of a Trash, read with the C library's directory stream over info/.
#include "platform/sentry/sentry_records.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/large_data.h"
#include "platform/resolve/host_stat.h"

namespace {

constexpr std::size_t record_room = host_path_room * 3 + 1024; // every Path byte as %HH

// Reads one record file whole; false when it cannot be, or is over the room.
bool read_record(int info_fd, const char *file, char *text, std::size_t *length) {
    // O_NONBLOCK keeps the open of a FIFO named like a record from waiting for a writer, and
    // O_NOFOLLOW makes a link in the record's place fail here.
    const int fd = openat(info_fd, file, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    std::size_t at = 0;
    ssize_t got = 0;
    // A short read is carried on from where it ended. The loop leaves got at 0 at the end of the
    // file, at -1 on an error, and above 0 when the room ran out first.
    while (at < record_room && (got = read(fd, text + at, record_room - at)) > 0) {
        at += static_cast<std::size_t>(got);
    }
    close(fd);
    *length = at;
    // Only an end of file that read itself reported counts as whole. A file of exactly record_room
    // bytes is refused too: the room is full before the read that would have returned 0.
    return got == 0;
}

// A directory stream over a directory of the Trash, on a descriptor of its own so that the
// Trash's stays as it is; null when it cannot be had.
DIR *stream_of(int dir_fd) {
    // Opening "." anew gives the stream its own read position, which a dup of dir_fd would share,
    // and closedir then closes this descriptor and not the Trash's.
    const int fd = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *stream = fd < 0 ? nullptr : fdopendir(fd);
    // fdopendir takes the descriptor over only when it succeeds; after a failure it is still ours
    // to close.
    if (stream == nullptr && fd >= 0) {
        close(fd);
    }
    return stream;
}

bool is_record_name(const char *file, std::size_t length) {
    const std::size_t suffix = sizeof sentry_info_suffix - 1;
    // The comparison is strict so that a file named by the suffix alone, whose NAME would be
    // empty, is no record.
    return length > suffix && std::strcmp(file + length - suffix, sentry_info_suffix) == 0;
}

} // namespace

// One text buffer and one SentryInfo serve all records, so a visitor must copy what it wants to
// keep and must not start another reading from inside its visit. A visitor that stops early still
// gives 0.
int sentry_each_record(const SentryTrash &trash, RecordVisit visit, void *context) {
    DIR *stream = stream_of(trash.info_fd);
    if (stream == nullptr) {
        return -1;
    }
    KV_LARGE_DATA static char text[record_room];
    KV_LARGE_DATA static SentryInfo info;
    for (const dirent *entry = readdir(stream); entry != nullptr; entry = readdir(stream)) {
        const std::size_t length = std::strlen(entry->d_name);
        std::size_t size = 0;
        if (!is_record_name(entry->d_name, length) ||
            !read_record(trash.info_fd, entry->d_name, text, &size) ||
            sentry_info_read(text, size, &info) != 0) {
            continue;
        }
        // Linux names have at most 255 bytes, so the name without its suffix fits with its final
        // NUL.
        char name[256];
        const std::size_t name_length = length - (sizeof sentry_info_suffix - 1);
        std::memcpy(name, entry->d_name, name_length);
        name[name_length] = '\0';
        if (!visit(name, info, context)) {
            break;
        }
    }
    closedir(stream);
    return 0;
}

bool sentry_record_of_drive(const SentryInfo &info, int drive) {
    // A record with an empty DOS path matches no drive, whatever number is asked for. One that
    // starts with C matches drive 2.
    return info.dos_path[0] != '\0' && dos_drive_of_letter(info.dos_path[0]) == drive;
}

int sentry_drop_record(const SentryTrash &trash, const char *name) {
    char file[300];
    std::snprintf(file, sizeof file, "%s%s", name, sentry_info_suffix);
    return unlinkat(trash.info_fd, file, 0);
}

int sentry_each_found(const SentryTrash &trash, FoundVisit visit, void *context) {
    DIR *stream = stream_of(trash.files_fd);
    if (stream == nullptr) {
        return -1;
    }
    for (const dirent *entry = readdir(stream); entry != nullptr; entry = readdir(stream)) {
        const char *name = entry->d_name;
        char record[300];
        struct statx status;
        // The dot entries go first, as they would otherwise pass for files without a record. A
        // record name cut short by snprintf could match another file's record, so such an entry is
        // skipped. The record is looked up without following links: even a dangling link there
        // counts as one.
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 ||
            std::snprintf(record, sizeof record, "%s%s", name, sentry_info_suffix) >=
                static_cast<int>(sizeof record) ||
            faccessat(trash.info_fd, record, F_OK, AT_SYMLINK_NOFOLLOW) == 0 ||
            statx(trash.files_fd, name, AT_SYMLINK_NOFOLLOW,
                  STATX_TYPE | STATX_SIZE | STATX_CTIME, &status) != 0) {
            continue;
        }
        if (!visit(name, status, context)) {
            break;
        }
    }
    closedir(stream);
    return 0;
}
