// What UNDELETE lists: the records of every Trash that can hold a drive's files (the home
// Trash, and the .Trash-UID of the directory asked for and of the drive's root), each
// with the DOS path it was deleted by, or for another tool's record the DOS path its host
// path has on the drive.
#include "platform/sentry/sentry_list.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/dos_listing.h"
#include "platform/drives/drives.h"
#include "platform/large_data.h"
#include "platform/names/dos_names.h"
#include "platform/resolve/host_stat.h"
#include "platform/sentry/sentry_records.h"

namespace {

// One slot each for the home Trash, the Trash of the directory asked for and that of the drive's
// root: a listing calls keep() at most three times after forget() has emptied the slots.
constexpr int trash_room = 3;

KV_LARGE_DATA SentryTrash trashes[trash_room];
int trash_count = 0;
// The array outlives a listing and is filled again by the next one; each entry's host_path is a
// separate allocation that forget() frees.
ListedItem *items = nullptr;
std::size_t item_count = 0;
std::size_t item_capacity = 0;
std::size_t found_count = 0;

// What a listing looks for, handed to take() and take_found() as their context. The trash member
// is the index of the Trash being read, set anew before each one.
struct Wanted {
    int drive;
    const char *dir; // null: the whole drive
    // Fixed width without a closing NUL; read only where dir is set.
    char pattern[fcb_width];
    int trash;
};

// Ends the previous listing: closes its Trashes and frees its host paths, but leaves the items
// array and its capacity for reuse.
void forget() {
    for (int i = 0; i < trash_count; ++i) {
        sentry_trash_close(&trashes[i]);
    }
    trash_count = 0;
    for (std::size_t i = 0; i < item_count; ++i) {
        std::free(const_cast<char *>(items[i].item.host_path));
    }
    item_count = 0;
    found_count = 0;
}

// Keeps a Trash opened into trashes[trash_count] unless it is one already kept.
void keep(int opened) {
    SentryTrash &added = trashes[trash_count];
    // A Trash that could not be opened is passed over, and its slot serves the next one.
    if (opened != 0) {
        return;
    }
    struct stat mine;
    fstat(added.dir_fd, &mine);
    for (int i = 0; i < trash_count; ++i) {
        struct stat other;
        // Device and inode tell one directory reached by two paths, as when the directory asked
        // for shares its Trash with the drive's root. Kept twice, it would list each of its files
        // twice.
        if (fstat(trashes[i].dir_fd, &other) == 0 && other.st_dev == mine.st_dev &&
            other.st_ino == mine.st_ino) {
            sentry_trash_close(&added);
            return;
        }
    }
    ++trash_count;
}

// The length of the drive's root as a prefix of a host path, whether as mapped or as its
// real path; -1 when the path lies under neither.
int root_prefix(int drive, const char *host) {
    const char *const roots[] = {drive_root_text(drive), drive_real_root(drive)};
    for (const char *root : roots) {
        std::size_t length = root == nullptr ? 0 : std::strlen(root);
        // Trailing slashes go, so "/mnt/c/" counts 6 characters and "/" counts 0, which still
        // matches any absolute path.
        while (length > 0 && root[length - 1] == '/') {
            --length;
        }
        // The '/' after the prefix keeps a root of /mnt/c from claiming /mnt/cd/file.
        if (root != nullptr && std::strncmp(host, root, length) == 0 && host[length] == '/') {
            return static_cast<int>(length);
        }
    }
    return -1;
}

// The DOS path a host path has on the drive: false where it lies outside the drive's root
// or a name on the way would make it too long.
bool dos_path_of(int drive, const char *host, char out[dos_max_path]) {
    const int prefix = root_prefix(drive, host);
    if (prefix < 0) {
        return false;
    }
    const std::size_t length = static_cast<std::size_t>(prefix);
    std::size_t at = static_cast<std::size_t>(std::snprintf(out, dos_max_path, "%c:", 'A' + drive));
    // Starts past the slash after the root and turns each host name on the way into "\" and its
    // DOS name, behind the "C:" that drive 2 gives.
    for (const char *part = host + length + 1; *part != '\0';) {
        const char *slash = std::strchr(part, '/');
        const std::size_t size = slash == nullptr ? std::strlen(part)
                                                  : static_cast<std::size_t>(slash - part);
        char name[dos_name_room];
        host_dos_name(part, size, name);
        const int added = std::snprintf(out + at, dos_max_path - at, "\\%s", name);
        // snprintf returns the full length even when it cuts, so a path that would be cut is
        // refused rather than listed wrongly.
        if (added < 0 || at + static_cast<std::size_t>(added) >= dos_max_path) {
            return false;
        }
        at += static_cast<std::size_t>(added);
        part += slash == nullptr ? size : size + 1;
    }
    return true;
}

bool matches(const Wanted &wanted, const char *dos_path) {
    // The home Trash can hold records from several drives, so the drive is tested even when the
    // whole drive is wanted.
    if (dos_drive_of_letter(dos_path[0]) != wanted.drive) {
        return false;
    }
    if (wanted.dir == nullptr) {
        return true;
    }
    const char *last = std::strrchr(dos_path, '\\');
    const std::size_t dir_length = static_cast<std::size_t>(last - dos_path);
    const std::size_t wanted_length = std::strlen(wanted.dir);
    // The part before the last '\' must equal dir exactly, so files in its subdirectories do not
    // match. For C:\A.TXT that part is "C:", which is how a root must be given: without a closing
    // '\'.
    if (dir_length != wanted_length || std::strncmp(dos_path, wanted.dir, dir_length) != 0) {
        return false;
    }
    char laid[fcb_width];
    fcb_lay_out(last + 1, laid);
    return fcb_matches(wanted.pattern, laid);
}

// Makes room for one more entry, with capacities of 16, 32, 64 and so on. A failed realloc leaves
// the old array and its entries as they were.
bool grow() {
    if (item_count < item_capacity) {
        return true;
    }
    const std::size_t next = item_capacity == 0 ? 16 : item_capacity * 2;
    void *grown = std::realloc(items, next * sizeof(ListedItem));
    if (grown == nullptr) {
        return false;
    }
    items = static_cast<ListedItem *>(grown);
    item_capacity = next;
    return true;
}

void pack_date(const SentryDate &date, SentryItem *item) {
    // The DOS packed form, with seconds in steps of two: 14:07:09 gives 28672 + 224 + 4 = 28900.
    item->time = static_cast<std::uint16_t>((date.hour << 11) | (date.minute << 5) | (date.second / 2));
    // Years count from 1980, so 2024-03-05 gives (44 << 9) + (3 << 5) + 5 = 22629; an earlier year
    // is shown as 1 January 1980.
    item->date = date.year < 1980 ? static_cast<std::uint16_t>((1 << 5) | 1)
                                  : static_cast<std::uint16_t>(((date.year - 1980) << 9) |
                                                               (date.month << 5) | date.day);
}

// Called for each record of the Trash at wanted.trash. It works out the host path and the DOS
// path, filters, then appends; a record passed over still returns true, and false means that
// memory ran out.
bool take(const char *name, const SentryInfo &info, void *context) {
    auto &wanted = *static_cast<Wanted *>(context);
    const SentryTrash &trash = trashes[wanted.trash];
    KV_LARGE_DATA static char host[host_path_room * 2];
    if (info.path[0] == '/') {
        std::snprintf(host, sizeof host, "%s", info.path);
    } else if (trash.kind == trash_top) {
        // A record in a top Trash is relative to trash.top; a top of "/" is written as nothing, so
        // the result does not start with two slashes.
        std::snprintf(host, sizeof host, "%s/%s", std::strcmp(trash.top, "/") == 0 ? "" : trash.top,
                      info.path);
    } else {
        return true; // a relative path in the home Trash names nothing
    }
    char dos_path[dos_max_path];
    if (info.dos_path[0] != '\0') {
        std::snprintf(dos_path, sizeof dos_path, "%s", info.dos_path);
    } else if (!dos_path_of(wanted.drive, host, dos_path)) {
        return true;
    }
    struct statx status;
    // The name is matched before statx, which spares a system call for each file not wanted. Links
    // are not followed, so a link in the Trash is judged and sized as itself.
    if (!matches(wanted, dos_path) ||
        statx(trash.files_fd, name, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_SIZE, &status) != 0 ||
        S_ISDIR(status.stx_mode)) {
        return true; // another's, a record of nothing, or a directory DEL never moves
    }
    char *kept_host = strdup(host);
    if (kept_host == nullptr || !grow()) {
        std::free(kept_host);
        return false;
    }
    // The reference is taken only after grow(), which may move the array.
    ListedItem &listed = items[item_count++];
    std::snprintf(listed.item.dos_path, sizeof listed.item.dos_path, "%s", dos_path);
    listed.item.host_path = kept_host;
    listed.item.size = status.stx_size;
    pack_date(info.deleted, &listed.item);
    listed.trash = wanted.trash;
    std::snprintf(listed.name, sizeof listed.name, "%s", name);
    listed.deleted = sentry_date_seconds(info.deleted);
    listed.found = false;
    return true;
}

// A file without a record: shown by where it lies in the Trash, dated by its ctime (when
// it was moved in).
bool take_found(const char *name, const struct statx &status, void *context) {
    auto &wanted = *static_cast<Wanted *>(context);
    const SentryTrash &trash = trashes[wanted.trash];
    KV_LARGE_DATA static char host[host_path_room * 2];
    // With no record there is no DOS path to match, so neither drive nor pattern filters these
    // files; the host path shown is the one inside the Trash.
    std::snprintf(host, sizeof host, "%s/files/%s", trash.where, name);
    char *kept_host = strdup(host);
    if (kept_host == nullptr || S_ISDIR(status.stx_mode) || !grow()) {
        std::free(kept_host);
        return kept_host != nullptr;
    }
    ListedItem &listed = items[item_count++];
    listed.item.dos_path[0] = '\0';
    listed.item.host_path = kept_host;
    listed.item.size = status.stx_size;
    // Local time, as the records themselves are dated, so both kinds of entry show their dates
    // alike.
    const std::time_t when = static_cast<std::time_t>(status.stx_ctime.tv_sec);
    std::tm local{};
    localtime_r(&when, &local);
    pack_date({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
               local.tm_sec},
              &listed.item);
    listed.trash = wanted.trash;
    std::snprintf(listed.name, sizeof listed.name, "%s", name);
    // True seconds from 1970, while take() stores local time counted as UTC. The two are not
    // compared, since the sort parts found files from recorded ones first.
    listed.deleted = status.stx_ctime.tv_sec;
    listed.found = true;
    ++found_count;
    return true;
}

} // namespace

SentryTrash *sentry_listed_trash(int index) {
    return &trashes[index];
}

ListedItem *sentry_listed(std::size_t index) {
    return &items[index];
}

std::size_t sentry_listed_count() {
    return item_count;
}

// The sort puts these last: with 10 entries listed and 3 found, they are entries 7 to 9.
std::size_t sentry_found_count() {
    return found_count;
}

int sentry_list_entries(int drive, const char *dir, const char *pattern) {
    // Must come first: the opens below fill the slots from 0, and the old descriptors and host
    // paths would otherwise be lost.
    forget();
    char why[sentry_why_room];
    keep(sentry_home_trash(trash_find_only, &trashes[trash_count], why));
    const char root[3] = {static_cast<char>('A' + drive), ':', '\0'};
    // Where dir is null the root stands here twice, and keep() drops the second copy.
    const char *const dirs[] = {dir == nullptr ? root : dir, root};
    for (const char *each : dirs) {
        ReachedDir reached;
        // A directory that does not resolve is no error: records of files deleted from it may
        // still lie in the other Trashes.
        if (resolve_directory(each, &reached) == 0) {
            keep(sentry_top_trash(&reached, trash_find_only, &trashes[trash_count], why));
        }
    }
    Wanted wanted{drive, dir, {}, 0};
    if (pattern != nullptr) {
        std::memcpy(wanted.pattern, pattern, fcb_width);
    }
    for (int i = 0; i < trash_count; ++i) {
        wanted.trash = i;
        // Files without a record are sought only when a directory was asked for, and only in a
        // Trash whose records were read without failure.
        if (sentry_each_record(trashes[i], take, &wanted) == 0 && dir != nullptr) {
            sentry_each_found(trashes[i], take_found, &wanted);
        }
    }
    // Recorded entries come first, by DOS path, then found files by host path. A path deleted
    // several times has its newest deletion first.
    std::sort(items, items + item_count, [](const ListedItem &a, const ListedItem &b) {
        if (a.found != b.found) {
            return b.found;
        }
        const int by_path = std::strcmp(a.found ? a.item.host_path : a.item.dos_path,
                                        b.found ? b.item.host_path : b.item.dos_path);
        return by_path != 0 ? by_path < 0 : a.deleted > b.deleted;
    });
    return 0;
}
