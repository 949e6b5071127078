// Reading one directory whole, with getdents64 on the resolver's descriptor. A full
// listing makes one statx per entry; a names-only one takes each entry's type from the
// directory and makes one only for directories (mount check, identity for the memo) and
// entries of unknown type. No link is ever followed: a link is listed as the file it is.
// Names sit in one arena, so a big directory costs little more than its names.
#include "platform/files/find_listing.h"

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
#include "platform/files/dir_reader.h"

namespace {

// Type and inode are enough to ask for: the mount check also reads the device numbers and
// attributes, which statx fills in whatever the mask says.
constexpr unsigned directory_fields = STATX_TYPE | STATX_INO;

// Doubles from 64 units until needed fits, so adding entries one by one costs few reallocations: a
// full 64 asked for 65 becomes 128. Capacity counts units, not bytes. The block and capacity
// change only on success; after a failure the old block is still the listing's to free.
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

unsigned char attributes_of(const char *name, const struct statx &status, ListingDepth depth) {
    unsigned char attribute = 0;
    const mode_t type = status.stx_mode & S_IFMT;
    if (type == S_IFDIR) {
        attribute |= attr_directory;
    } else if (type == S_IFREG) {
        // A link gets no type bit at all; devices, sockets and pipes are marked system.
        attribute |= attr_archive;
    } else if (type != S_IFLNK) {
        attribute |= attr_system;
    }
    if (name[0] == '.') {
        attribute |= attr_hidden;
    }
    // Permission bits are known only in a full listing. In a names-only one they are zero or were
    // not asked for, and testing them would mark files read-only wrongly.
    if (depth == listing_full && (status.stx_mode & S_IWUSR) == 0) {
        attribute |= attr_read_only;
    }
    return attribute;
}

// Adds one entry (a NUL-terminated name of length bytes); dot entries keep their own names
// and are never hidden. A names-only entry has no time, date or size.
int add_entry(Listing *listing, const char *name, std::size_t length, const struct statx &status,
              ListingDepth depth, unsigned char flags) {
    // Both blocks are grown before the count is raised, so a failure leaves no half-filled entry
    // behind.
    if (!grow(reinterpret_cast<void **>(&listing->entries), &listing->capacity, listing->count + 1,
              sizeof(ListedEntry)) ||
        !grow(reinterpret_cast<void **>(&listing->arena), &listing->arena_capacity,
              listing->arena_used + length, 1)) {
        dos_errno = dos_no_memory;
        return -1;
    }
    ListedEntry &entry = listing->entries[listing->count++];
    // An offset, not a pointer, because a later grow may move the arena. The name is stored
    // without its NUL, so host_length is needed to read it back.
    entry.host_offset = static_cast<std::uint32_t>(listing->arena_used);
    entry.host_length = static_cast<std::uint16_t>(length);
    std::memcpy(listing->arena + listing->arena_used, name, length);
    listing->arena_used += length;
    const bool dots = is_dot_entry(name);
    if (dots) {
        std::memcpy(entry.dos_name, name, length);
        entry.dos_name[length] = '\0';
    } else {
        host_dos_name(name, length, entry.dos_name);
    }
    entry.attribute =
        dots ? static_cast<unsigned char>(attr_directory) : attributes_of(name, status, depth);
    entry.flags = flags;
    entry.inode = status.stx_ino;
    entry.time = 0;
    entry.date = 0;
    entry.size = 0;
    if (depth == listing_full) {
        pack_dos_time(status.stx_mtime.tv_sec, &entry.time, &entry.date);
        // The size field has 32 bits: a file of 5 GiB is listed as 4294967295 bytes, not as the
        // remainder of 1 GiB.
        entry.size = (status.stx_mode & S_IFMT) == S_IFDIR ? 0
                     : status.stx_size > 0xFFFFFFFFull
                         ? 0xFFFFFFFFu
                         : static_cast<std::uint32_t>(status.stx_size);
    }
    return 0;
}

// What a names-only listing knows of an entry without asking the host again.
struct statx status_of_type(unsigned char type, std::uint64_t inode) {
    struct statx status;
    // Whatever the directory entry does not tell stays zero, the device numbers included, so they
    // must not be compared for such an entry.
    std::memset(&status, 0, sizeof status);
    status.stx_mode = static_cast<std::uint16_t>(DTTOIF(type));
    status.stx_ino = inode;
    return status;
}

// "." is the directory as resolution found it; ".." costs a statx in a full listing only.
int add_dot_entries(const ReachedDir *dir, ListingDepth depth, Listing *listing) {
    if (depth == listing_names_only) {
        // Both entries carry inode 0 here. They are marked unique at once, since sort_and_mark
        // starts after them.
        const struct statx status = status_of_type(DT_DIR, 0);
        return add_entry(listing, ".", 1, status, depth, listed_unique) != 0 ||
                       add_entry(listing, "..", 2, status, depth, listed_unique) != 0
                   ? -1
                   : 0;
    }
    // A full listing reads dir->status, so it must be set for any directory below the root.
    if (add_entry(listing, ".", 1, *dir->status, depth, listed_unique) != 0) {
        return -1;
    }
    struct statx status;
    if (statx(dir->fd, "..", AT_SYMLINK_NOFOLLOW, host_stat_fields, &status) != 0 ||
        add_entry(listing, "..", 2, status, depth, listed_unique) != 0) {
        return -1;
    }
    return 0;
}

// The entry's status as the listing needs it: 1 when known, 0 when the entry is gone.
int status_of(int fd, const DirEntry &entry, ListingDepth depth, struct statx *status) {
    if (depth == listing_names_only && entry.type != DT_DIR && entry.type != DT_UNKNOWN) {
        *status = status_of_type(entry.type, entry.inode);
        return 1;
    }
    const unsigned fields = depth == listing_full ? host_stat_fields : directory_fields;
    return statx(fd, entry.name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, fields, status) == 0 ? 1
                                                                                             : 0;
}

int read_entries(const ReachedDir *dir, ListingDepth depth, Listing *listing) {
    DirReader *reader = dir_reader_shared();
    if (dir_reader_start(reader, dir->fd, resolve_take_offset(dir->fd)) != 0) {
        dos_errno = dos_access_denied;
        return -1;
    }
    // Stays 0 while entries keep coming, turns 1 at the end of the directory and -1 when the
    // reader or add_entry fails.
    int result = 0;
    DirEntry entry;
    while (result == 0) {
        const int more = dir_reader_next(reader, &entry);
        if (more <= 0) {
            result = more == 0 ? 1 : -1;
            break;
        }
        struct statx status;
        // The directory's own dot entries are dropped: add_dot_entries has already put them in
        // front, and a drive's root shows none.
        if (is_dot_entry(entry.name) || status_of(dir->fd, entry, depth, &status) == 0) {
            continue; // gone since it was read: nothing to list
        }
        const bool directory = (status.stx_mode & S_IFMT) == S_IFDIR;
        // The attribute catches what the device cannot: a bind mount from the same file system has
        // the same device. The directory test comes first because a names-only file has a zeroed
        // device and would look like a mount.
        const bool mount =
            directory && (makedev(status.stx_dev_major, status.stx_dev_minor) != dir->device ||
                          (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0);
        result = add_entry(listing, entry.name, std::strlen(entry.name), status, depth,
                           mount ? listed_skipped : 0);
    }
    // The dos_no_memory that add_entry sets is kept; other failures are reported as access denied.
    if (result < 0 && dos_errno != dos_no_memory) {
        dos_errno = dos_access_denied;
    }
    return result < 0 ? -1 : 0;
}

// Sorting by DOS name brings equal names together, so each entry need only be compared with its
// neighbours: of A, B, B only A is marked unique. Entries before first, the dot entries, keep
// their place.
void sort_and_mark(Listing *listing, std::size_t first) {
    const char *arena = listing->arena;
    std::sort(listing->entries + first, listing->entries + listing->count,
              [arena](const ListedEntry &a, const ListedEntry &b) {
                  const int by_name = std::strcmp(a.dos_name, b.dos_name);
                  if (by_name != 0) {
                      return by_name < 0;
                  }
                  // Equal DOS names are ordered by host name, which makes the order independent of
                  // the directory's own. Arena names have no NUL, hence the comparison over the
                  // shorter length, then by length: "ab" comes before "abc".
                  const std::size_t shorter = std::min(a.host_length, b.host_length);
                  const int by_host =
                      std::memcmp(arena + a.host_offset, arena + b.host_offset, shorter);
                  return by_host != 0 ? by_host < 0 : a.host_length < b.host_length;
              });
    for (std::size_t i = first; i < listing->count; ++i) {
        // Stopping at first keeps ".." out of the comparison, and the index from going below zero
        // in a root.
        const bool same_before = i > first && std::strcmp(listing->entries[i - 1].dos_name,
                                                          listing->entries[i].dos_name) == 0;
        const bool same_after =
            i + 1 < listing->count &&
            std::strcmp(listing->entries[i + 1].dos_name, listing->entries[i].dos_name) == 0;
        if (!same_before && !same_after) {
            // Added to the flags, not assigned, so that a mount point keeps listed_skipped.
            listing->entries[i].flags |= listed_unique;
        }
    }
}

} // namespace

// Packs local time as hour, minute and half seconds (5, 6 and 5 bits) and the date as years since
// 1980, month and day (7, 4 and 5 bits). 5 March 2024, 14:30:20 gives time 29642 and date 22629;
// odd seconds are rounded down.
void pack_dos_time(std::int64_t seconds, std::uint16_t *time, std::uint16_t *date) {
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm local;
    // A time before 1980, or one that cannot be converted, becomes midnight of 1 January 1980,
    // since month and day have no valid zero.
    if (localtime_r(&when, &local) == nullptr || local.tm_year < 80) {
        *time = 0;
        *date = (1 << 5) | 1;
        return;
    }
    // Seven bits of year end at 2107; later times are held at its last moment, 23:59:58 on 31
    // December, instead of wrapping round.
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

// Overwrites the listing without freeing it, so one already filled must go through listing_free
// first. On failure it is left empty, with nothing to free.
int listing_read(const ReachedDir *dir, ListingDepth depth, Listing *listing) {
    *listing = Listing{nullptr, 0, 0, nullptr, 0, 0};
    if (dir->at_root == 0 && add_dot_entries(dir, depth, listing) != 0) {
        listing_free(listing);
        return -1;
    }
    // 2 after the dot entries, 0 in a drive's root.
    const std::size_t first = listing->count;
    if (read_entries(dir, depth, listing) != 0) {
        listing_free(listing);
        return -1;
    }
    sort_and_mark(listing, first);
    return 0;
}

// Leaves an empty listing, so freeing twice does no harm.
void listing_free(Listing *listing) {
    std::free(listing->entries);
    std::free(listing->arena);
    *listing = Listing{nullptr, 0, 0, nullptr, 0, 0};
}
