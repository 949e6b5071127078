// Reading one directory whole, with getdents64 on the resolver's descriptor. A full
// listing makes one statx per entry; a names-only one takes each entry's type and inode from
// the directory, and makes one only for entries of unknown type and where the directory's
// entries cannot be trusted for their kind (listing_sight.h). No link is ever followed: a
// link is listed as the file it is. Names sit in one arena, so a big directory costs little
// more than its names.
#include "platform/listing/find_listing.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "platform/dos.h"
#include "platform/resolve/dir_reader.h"
#include "platform/listing/listing_sight.h"
#include "platform/resolve/short_names.h"
#include "platform/large_data.h"
#include "platform/resolve/trash_dirs.h"

namespace {

constexpr unsigned directory_fields = STATX_TYPE | STATX_INO;

// The device of the directory being read, for telling the home Trash by its identity.
dev_t listing_device = 0;

bool grow(void **block, std::size_t *capacity, std::size_t needed, std::size_t unit) {
    if (needed <= *capacity) {
        return true;
    }
    std::size_t next = *capacity == 0 ? 64 : *capacity * 2;
    while (next < needed) {
        next *= 2;
    }
    void *grown = std::realloc(*block, next * unit);
    if (grown == nullptr) {
        return false;
    }
    *block = grown;
    *capacity = next;
    return true;
}

// What the listing knows of one entry: its type and inode, whether it is a mount point,
// and in a full listing its statx.
struct EntryFacts {
    mode_t type;
    std::uint64_t inode;
    bool mount;
    const struct statx *status;
};

unsigned char attributes_of(const char *name, const EntryFacts &facts, ListingDepth depth) {
    unsigned char attribute = 0;
    if (facts.type == S_IFDIR) {
        attribute |= attr_directory;
    } else if (facts.type == S_IFREG) {
        attribute |= attr_archive;
    } else if (facts.type != S_IFLNK) {
        attribute |= attr_system;
    }
    if (name[0] == '.') {
        attribute |= attr_hidden;
    }
    if (depth == listing_full && (facts.status->stx_mode & S_IWUSR) == 0) {
        attribute |= attr_read_only;
    }
    return attribute;
}

// Adds one entry (a NUL-terminated name of length bytes); dot entries keep their own names
// and are never hidden. A names-only entry has no time, date or size. The DOS name is
// padded with NULs to its room, so that names sort by whole words; it is short_name where
// the file system keeps one for the entry (else null).
int add_entry(Listing *listing, const char *name, std::size_t length, const EntryFacts &facts,
              ListingDepth depth, unsigned char flags, const char *short_name = nullptr) {
    if (!grow(reinterpret_cast<void **>(&listing->entries), &listing->capacity, listing->count + 1,
              sizeof(ListedEntry)) ||
        !grow(reinterpret_cast<void **>(&listing->arena), &listing->arena_capacity,
              listing->arena_used + length, 1)) {
        dos_errno = dos_no_memory;
        return -1;
    }
    ListedEntry &entry = listing->entries[listing->count++];
    entry.host_offset = static_cast<std::uint32_t>(listing->arena_used);
    entry.host_length = static_cast<std::uint16_t>(length);
    std::memcpy(listing->arena + listing->arena_used, name, length);
    listing->arena_used += length;
    // Cleared first, and written no further than its NUL: names are told apart by whole words.
    std::memset(entry.dos_name, 0, sizeof entry.dos_name);
    const bool dots = is_dot_entry(name);
    if (dots) {
        std::memcpy(entry.dos_name, name, length);
    } else if (short_name != nullptr) {
        std::memcpy(entry.dos_name, short_name, std::strlen(short_name));
    } else {
        host_dos_name(name, length, entry.dos_name);
    }
    entry.attribute =
        dots ? static_cast<unsigned char>(attr_directory) : attributes_of(name, facts, depth);
    // Mount points and the desktop's Trash directories are no part of the DOS view.
    const bool outside = facts.mount || (facts.type == S_IFDIR && !dots &&
                                         trash_dir_name(name, length, listing_device, facts.inode));
    entry.flags = static_cast<unsigned char>(flags | (outside ? listed_skipped : 0));
    entry.inode = facts.inode;
    entry.time = 0;
    entry.date = 0;
    entry.size = 0;
    if (depth == listing_full) {
        const struct statx &status = *facts.status;
        pack_dos_time(status.stx_mtime.tv_sec, &entry.time, &entry.date);
        entry.size = (status.stx_mode & S_IFMT) == S_IFDIR ? 0
                     : status.stx_size > 0xFFFFFFFFull
                         ? 0xFFFFFFFFu
                         : static_cast<std::uint32_t>(status.stx_size);
    }
    return 0;
}

// "." is the directory as resolution found it; ".." costs a statx in a full listing only.
int add_dot_entries(const ReachedDir *dir, ListingDepth depth, Listing *listing) {
    if (depth == listing_names_only) {
        const EntryFacts facts = {S_IFDIR, 0, false, nullptr};
        return add_entry(listing, ".", 1, facts, depth, listed_unique) != 0 ||
                       add_entry(listing, "..", 2, facts, depth, listed_unique) != 0
                   ? -1
                   : 0;
    }
    const EntryFacts self = {S_IFDIR, dir->status->stx_ino, false, dir->status};
    if (add_entry(listing, ".", 1, self, depth, listed_unique) != 0) {
        return -1;
    }
    struct statx status;
    if (statx(dir->fd, "..", AT_SYMLINK_NOFOLLOW, host_stat_fields, &status) != 0) {
        return -1;
    }
    const EntryFacts parent = {S_IFDIR, status.stx_ino, false, &status};
    return add_entry(listing, "..", 2, parent, depth, listed_unique);
}

// Whether an entry's facts could be had.
enum FactsOutcome { facts_known, facts_entry_gone, facts_denied };

// The entry's facts as the listing needs them. A names-only listing asks the host only
// about what the directory does not tell. An entry gone since it was read is no failure;
// any other refusal (a directory the user may read but not enter) is the listing's, since
// an entry left out in silence would be a file never offered and never told.
FactsOutcome facts_of(const ReachedDir *dir, const DirEntry &entry, ListingDepth depth,
              ListingSight *sight, struct statx *status, EntryFacts *facts) {
    const bool names_only = depth == listing_names_only;
    if (names_only && entry.type != DT_UNKNOWN &&
        (entry.type == DT_DIR ? listing_sight_from_entries(sight) : sight->files_from_entries)) {
        const bool mount = entry.type == DT_DIR &&
                           listing_sight_mount_point(sight, entry.name, entry.length);
        *facts = {static_cast<mode_t>(DTTOIF(entry.type)), entry.inode, mount, nullptr};
        return facts_known;
    }
    const unsigned fields = names_only ? directory_fields : host_stat_fields;
    if (statx(dir->fd, entry.name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, fields, status) != 0) {
        return errno == ENOENT ? facts_entry_gone : facts_denied;
    }
    const mode_t type = status->stx_mode & S_IFMT;
    const bool mount =
        type == S_IFDIR && (makedev(status->stx_dev_major, status->stx_dev_minor) != dir->device ||
                            (status->stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0);
    if (names_only && type == S_IFDIR && !mount) {
        listing_sight_settle(sight, entry.inode, status->stx_ino);
    } else if (names_only && type != S_IFDIR) {
        listing_sight_settle_files(sight, entry.inode, status->stx_ino);
    }
    *facts = {type, status->stx_ino, mount, names_only ? nullptr : status};
    return facts_known;
}

int read_entries(const ReachedDir *dir, ListingDepth depth, Listing *listing) {
    DirReader *reader = dir_reader_shared();
    if (reader == nullptr) {
        dos_errno = dos_no_memory;
        return -1;
    }
    if (dir_reader_start(reader, dir->fd, resolve_take_offset(dir->fd)) != 0) {
        dos_errno = resolve_error_of(errno);
        return -1;
    }
    // Kept out of the stack: it holds a whole host path.
    KV_LARGE_DATA static ListingSight sight;
    if (depth == listing_names_only) {
        listing_sight_start(dir, &sight);
    } else {
        listing_sight_none(&sight);
    }
    const ShortNames shorts = short_names_of(dir->fd, dir->device);
    int result = 0;
    DirEntry entry;
    while (result == 0) {
        const int more = dir_reader_next(reader, &entry);
        if (more <= 0) {
            if (more < 0) {
                dos_errno = resolve_error_of(errno);
            }
            result = more == 0 ? 1 : -1;
            break;
        }
        if (entry.name[0] == '.' && entry.name[1] == '\0') {
            listing->self_inode = entry.inode;
        }
        if (is_dot_entry(entry.name)) {
            continue;
        }
        struct statx status;
        EntryFacts facts;
        const FactsOutcome known = facts_of(dir, entry, depth, &sight, &status, &facts);
        if (known == facts_denied) {
            dos_errno = resolve_error_of(errno);
            result = -1;
            break;
        }
        if (known == facts_entry_gone) {
            continue; // nothing to list
        }
        char short_name[dos_name_room];
        const bool has_short =
            shorts == short_names_kept && short_name_read(dir->fd, entry.name, short_name);
        result = add_entry(listing, entry.name, entry.length, facts, depth, 0,
                           has_short ? short_name : nullptr);
    }
    return result < 0 ? -1 : 0;
}

// The DOS name as two words that order as the name does: big-endian, NUL padded.
struct NameKey {
    std::uint64_t high;
    std::uint64_t low;
};

NameKey key_of(const ListedEntry &entry) {
    std::uint64_t high;
    std::uint64_t low;
    std::memcpy(&high, entry.dos_name, 8);
    std::memcpy(&low, entry.dos_name + 8, 8);
    return {__builtin_bswap64(high), __builtin_bswap64(low)};
}

int compare_keys(const NameKey &a, const NameKey &b) {
    if (a.high != b.high) {
        return a.high < b.high ? -1 : 1;
    }
    return a.low == b.low ? 0 : a.low < b.low ? -1 : 1;
}

void sort_and_mark(Listing *listing, std::size_t first) {
    const char *arena = listing->arena;
    std::sort(listing->entries + first, listing->entries + listing->count,
              [arena](const ListedEntry &a, const ListedEntry &b) {
                  const int by_name = compare_keys(key_of(a), key_of(b));
                  if (by_name != 0) {
                      return by_name < 0;
                  }
                  const std::size_t shorter = std::min(a.host_length, b.host_length);
                  const int by_host =
                      std::memcmp(arena + a.host_offset, arena + b.host_offset, shorter);
                  return by_host != 0 ? by_host < 0 : a.host_length < b.host_length;
              });
    for (std::size_t i = first; i < listing->count; ++i) {
        const NameKey key = key_of(listing->entries[i]);
        const bool same_before =
            i > first && compare_keys(key_of(listing->entries[i - 1]), key) == 0;
        const bool same_after =
            i + 1 < listing->count && compare_keys(key_of(listing->entries[i + 1]), key) == 0;
        if (!same_before && !same_after) {
            listing->entries[i].flags |= listed_unique;
        }
    }
}

} // namespace

void pack_dos_time(std::int64_t seconds, std::uint16_t *time, std::uint16_t *date) {
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local;
    if (localtime_r(&when, &local) == nullptr || local.tm_year < 80) {
        *time = 0;
        *date = (1 << 5) | 1;
        return;
    }
    if (local.tm_year > 80 + 127) {
        *time = (23 << 11) | (59 << 5) | 29;
        *date = static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31);
        return;
    }
    *time = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) |
                                       (local.tm_sec / 2));
    *date = static_cast<std::uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) |
                                       local.tm_mday);
}

namespace {

// The blocks of the listing last freed, taken by the next: a walk lists thousands of
// directories one after another, each released before the next is read.
Listing spare = {nullptr, 0, 0, nullptr, 0, 0, 0};

void take_spare(Listing *listing) {
    *listing = Listing{spare.entries, 0, spare.capacity, spare.arena, 0, spare.arena_capacity, 0};
    spare = Listing{nullptr, 0, 0, nullptr, 0, 0, 0};
}

} // namespace

int listing_read(const ReachedDir *dir, ListingDepth depth, Listing *listing) {
    take_spare(listing);
    listing_device = dir->device;
    if (dir->at_root == 0 && add_dot_entries(dir, depth, listing) != 0) {
        listing_free(listing);
        return -1;
    }
    const std::size_t first = listing->count;
    if (read_entries(dir, depth, listing) != 0) {
        listing_free(listing);
        return -1;
    }
    sort_and_mark(listing, first);
    return 0;
}

void listing_free(Listing *listing) {
    if (spare.entries == nullptr && spare.arena == nullptr) {
        spare = *listing;
    } else {
        std::free(listing->entries);
        std::free(listing->arena);
    }
    *listing = Listing{nullptr, 0, 0, nullptr, 0, 0, 0};
}
