// Find first and find next. The directory is read once, whole, at find first; find next
// walks that listing from the position kept in the caller's record, so deletions made
// meanwhile change nothing in what comes back.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/common/find_record.h"
#include "platform/dos.h"
#include "platform/dos_listing.h"
#include "platform/listing/dir_watch.h"
#include "platform/names/dos_paths.h"
#include "platform/listing/find_listing.h"
#include "platform/listing/find_open.h"
#include "platform/listing/memo_listing.h"
#include "platform/readahead/read_ahead.h"
#include "platform/resolve/resolve.h"
#include "platform/resolve/zero_byte.h"

namespace {

// A directory this big is watched while it is listed, so that the interpreter can be told
// which entry to delete instead of reading it all again; a smaller one it reads quickly.
constexpr std::uint64_t watched_dir_bytes = 64 * 1024;

constexpr int always_listed = attr_read_only | attr_archive;

OpenFind *open_finds = nullptr;
std::uint32_t last_serial = 0;

void release(OpenFind *find) {
    for (OpenFind **link = &open_finds; *link != nullptr; link = &(*link)->next) {
        if (*link == find) {
            *link = find->next;
            break;
        }
    }
    dir_watch_stop(find->watch);
    listing_free(&find->listing);
    std::free(find->host_path);
    std::free(find);
}

bool wanted(const OpenFind *find, const ListedEntry &entry) {
    if ((entry.flags & listed_skipped) != 0) {
        return false;
    }
    if ((entry.attribute & ~(find->attribute_mask | always_listed)) != 0) {
        return false;
    }
    if (find->every_name) {
        return true;
    }
    char name[fcb_width];
    fcb_lay_out(entry.dos_name, name);
    return fcb_matches(find->pattern, name);
}

FoundEntry found(const ListedEntry &entry) {
    return {entry.attribute, entry.time, entry.date, entry.size, entry.dos_name};
}

// A listed DOS name's length, from the NULs that pad it to its room: the first zero byte
// of its two words.
std::size_t listed_name_length(const ListedEntry &entry) {
    if constexpr (std::endian::native == std::endian::little) {
        for (std::size_t at = 0; at < listed_name_room; at += 8) {
            std::uint64_t word;
            std::memcpy(&word, entry.dos_name + at, 8);
            const std::size_t zero = first_zero_byte(word);
            if (zero < 8) {
                return at + zero;
            }
        }
        return listed_name_room;
    }
    std::size_t length = 0;
    while (length < listed_name_room && entry.dos_name[length] != '\0') {
        ++length;
    }
    return length;
}

// Reports the first wanted entry from position on; at the end the listing is released.
// A take that refuses a file (not a directory) passes over it as find next would have
// reported it: counted, then an interrupt delivered before the next. A handler that
// returns may have ended the find, so it is looked up again after each. Without a take,
// every wanted entry is reported.
int report_from(OpenFind *find, std::size_t position, FindFileFilter take, const void *context,
                std::uint32_t *passed, FindRecord *record) {
    for (std::size_t i = position; i < find->listing.count; ++i) {
        const ListedEntry &entry = find->listing.entries[i];
        if (!wanted(find, entry)) {
            continue;
        }
        if (find_take_reports(take, context, found(entry), listed_name_length(entry))) {
            find_record_report(record, find->serial, i + 1, found(entry));
            return 0;
        }
        ++*passed;
        dos_deliver_interrupt();
        find = find_open_of(record);
        if (find == nullptr) {
            dos_errno = dos_no_more_files;
            return -1;
        }
    }
    find_record_end(record);
    release(find);
    dos_errno = dos_no_more_files;
    return -1;
}

bool all_wildcards(const char pattern[fcb_width]) {
    for (int i = 0; i < fcb_width; ++i) {
        if (pattern[i] != '?') {
            return false;
        }
    }
    return true;
}

// Splits the full path into the directory and the pattern; -1 with dos_errno set.
int take_pattern(const char *path, OpenFind *find) {
    if (std::strlen(path) >= dos_max_path) {
        dos_errno = dos_path_too_long;
        return -1;
    }
    char full[dos_max_path];
    if (dos_full_path_text(path, full, sizeof full) != 0) {
        return -1;
    }
    const char *pattern = resolve_split_last(full, find->dir, sizeof find->dir);
    if (pattern == nullptr) {
        dos_errno = dos_no_more_files;
        return -1;
    }
    fcb_lay_out(pattern, find->pattern);
    find->every_name = all_wildcards(find->pattern);
    return 0;
}

// Whether the directory reached is still the subdirectory identified: a directory renamed
// into its place has another inode, and one mounted on it another device or a mount's root
// (a bind mount of the directory onto itself keeps both numbers). Listings never report a
// mount point, so a queued subdirectory is never one.
bool still_identified(const ReachedDir &dir, const DosIdentity *identity) {
    if (identity == nullptr) {
        return true;
    }
    // A directory reached without its statx was reached crossing no mount.
    const bool mount_root = dir.status != nullptr &&
                            (dir.status->stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
                            (dir.status->stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    return static_cast<std::uint64_t>(dir.device) == identity->device &&
           static_cast<std::uint64_t>(dir.inode) == identity->inode && !mount_root;
}

char *copy_text(const char *text) {
    const std::size_t size = std::strlen(text) + 1;
    auto *copy = static_cast<char *>(std::malloc(size));
    if (copy != nullptr) {
        std::memcpy(copy, text, size);
    }
    return copy;
}

// Reads the directory into the find: watched before it is read, so that nothing can come
// in unseen. 0, or -1 with dos_errno set and nothing held.
int read_watched(const ReachedDir &dir, ListingDepth depth, bool watched, OpenFind *find) {
    find->watch = watched ? dir_watch_start(dir.fd) : -1;
    if (listing_read(&dir, depth, &find->listing) != 0) {
        dir_watch_stop(find->watch);
        find->watch = -1;
        return -1;
    }
    return 0;
}

// Whether a directory reached without its statx is big enough to be watched: only a
// listing this long can come from one, so a short one costs no statx.
constexpr std::size_t entries_of_a_watched_dir = watched_dir_bytes / 264;

bool big_enough_to_watch(int fd) {
    struct statx status;
    return statx(fd, "", AT_EMPTY_PATH, STATX_SIZE, &status) == 0 &&
           status.stx_size >= watched_dir_bytes;
}

// A directory reached without its statx is the one its way was remembered for only when
// its own "." entry bears that inode; a big one is read again, watched this time.
int read_listing(const ReachedDir *dir, ListingDepth depth, OpenFind *find) {
    if (dir->status != nullptr) {
        return read_watched(*dir, depth, dir->status->stx_size >= watched_dir_bytes, find);
    }
    for (int reading = 0; reading < 2; ++reading) {
        if (read_watched(*dir, depth, reading == 1, find) != 0) {
            return -1;
        }
        if (find->listing.self_inode != static_cast<std::uint64_t>(dir->inode)) {
            break;
        }
        if (reading == 1 || find->listing.count < entries_of_a_watched_dir ||
            !big_enough_to_watch(dir->fd)) {
            return 0;
        }
        listing_free(&find->listing);
    }
    dir_watch_stop(find->watch);
    find->watch = -1;
    listing_free(&find->listing);
    dos_errno = dos_directory_changed;
    return -1;
}

// Reaches the directory to list; a walk that finds no descriptor left tries once more
// after the read-ahead has given its own back.
int reach(const char *dos_dir, ListingDepth depth, ReachedDir *dir) {
    for (int attempt = 0;; ++attempt) {
        if ((depth == listing_names_only ? resolve_directory_to_list(dos_dir, dir)
                                         : resolve_directory(dos_dir, dir)) == 0) {
            return 0;
        }
        if (attempt == 1 || dos_errno != dos_too_many_open ||
            !read_ahead_give_back_descriptors()) {
            return -1;
        }
    }
}

int find_first(const char *path, int attribute_mask, const DosIdentity *identity,
               FindRecord *record) {
    dos_deliver_interrupt();
    auto *find = static_cast<OpenFind *>(std::calloc(1, sizeof(OpenFind)));
    if (find == nullptr) {
        dos_errno = dos_no_memory;
        return -1;
    }
    // A listing always starts from the names as they are now.
    resolve_forget();
    const ListingDepth depth =
        (attribute_mask & find_names_only) != 0 ? listing_names_only : listing_full;
    ReachedDir dir;
    const std::int64_t began = read_ahead_clock();
    if (take_pattern(path, find) != 0 || reach(find->dir, depth, &dir) != 0) {
        std::free(find);
        return -1;
    }
    // Checked on the descriptor that is listed next, so nothing can come in between.
    if (!still_identified(dir, identity)) {
        std::free(find);
        dos_errno = dos_directory_changed;
        return -1;
    }
    find->host_path = copy_text(dir.host_path);
    if (find->host_path == nullptr) {
        std::free(find);
        dos_errno = dos_no_memory;
        return -1;
    }
    if (read_listing(&dir, depth, find) != 0) {
        std::free(find->host_path);
        std::free(find);
        return -1;
    }
    // The way to each subdirectory, for the walk that resolves it next (name_memo.h).
    memo_remember_listing(&dir, find->dir, &find->listing);
    if (depth == listing_names_only) {
        read_ahead_note_listing(&dir, identity == nullptr ? ahead_walk_root : ahead_walk_queued,
                                find->listing.count, began);
    }
    find->drive = dir.drive;
    find->dir_identity = {static_cast<std::uint64_t>(dir.device),
                          static_cast<std::uint64_t>(dir.inode)};
    find->attribute_mask = attribute_mask & 0xFF;
    find->serial = ++last_serial;
    find->next = open_finds;
    open_finds = find;
    return report_from(find, 0, nullptr, nullptr, nullptr, record);
}

} // namespace

int dos_find_first(const char *path, int attribute_mask, FindRecord *record) {
    return find_first(path, attribute_mask, nullptr, record);
}

int dos_find_first_of(const char *path, int attribute_mask, const DosIdentity *dir,
                      FindRecord *record) {
    return find_first(path, attribute_mask, dir, record);
}

// A listed entry is on the listed directory's device: mount points are never reported.
int dos_find_identity(const FindRecord *record, DosIdentity *entry) {
    const OpenFind *find = nullptr;
    const ListedEntry *listed = find_entry_of(record, &find);
    if (listed == nullptr) {
        dos_errno = dos_no_more_files;
        return -1;
    }
    *entry = {find->dir_identity.device, listed->inode};
    return 0;
}

int dos_find_next(FindRecord *record) {
    return dos_find_next_taking(record, nullptr, nullptr, nullptr);
}

int dos_find_next_taking(FindRecord *record, FindFileFilter take, const void *context,
                         std::uint32_t *passed) {
    dos_deliver_interrupt();
    OpenFind *find = find_open_of(record);
    if (find == nullptr) {
        dos_errno = dos_no_more_files;
        return -1;
    }
    return report_from(find, find_record_next(record), take, context, passed, record);
}

int dos_find_host_name(const FindRecord *record, FoundHostName *out) {
    const OpenFind *find = find_open_of(record);
    const std::size_t next = find == nullptr ? 0 : find_record_next(record);
    if (next == 0 || next > find->listing.count) {
        dos_errno = dos_no_more_files;
        return -1;
    }
    const ListedEntry &entry = find->listing.entries[next - 1];
    out->bytes = listed_host_name(&find->listing, &entry);
    out->length = entry.host_length;
    out->shared = (entry.flags & listed_unique) == 0 ? 1 : 0;
    return 0;
}

int dos_find_host_dir(const FindRecord *record, const char **host_dir) {
    const OpenFind *find = find_open_of(record);
    if (find == nullptr || find->host_path == nullptr) {
        dos_errno = dos_no_more_files;
        return -1;
    }
    *host_dir = find->host_path;
    return 0;
}

OpenFind *find_open_of(const FindRecord *record) {
    std::uint32_t serial = 0;
    if (!find_record_serial(record, &serial)) {
        return nullptr;
    }
    for (OpenFind *find = open_finds; find != nullptr; find = find->next) {
        if (find->serial == serial) {
            return find;
        }
    }
    return nullptr;
}

const ListedEntry *find_entry_of(const FindRecord *record, const OpenFind **find) {
    *find = find_open_of(record);
    const std::size_t next = find_record_next(record);
    if (*find == nullptr || next == 0 || next > (*find)->listing.count) {
        return nullptr;
    }
    return &(*find)->listing.entries[next - 1];
}
