// One directory read whole for the find services: every entry's DOS name, attributes,
// time, date and size, and its host name in one arena, sorted by DOS name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/names/dos_names.h"
#include "platform/resolve/resolve.h"

enum ListedFlags : unsigned char {
    listed_unique = 1,  // no other entry of the directory bears the DOS name
    listed_skipped = 2, // another device (a mount point): never reported
};

// Room for a DOS name padded with NULs to two whole words, which sort as the name does.
constexpr std::size_t listed_name_room = 16;
static_assert(listed_name_room >= dos_name_room);

struct ListedEntry {
    std::uint64_t inode;
    std::uint32_t host_offset;
    std::uint16_t host_length;
    char dos_name[listed_name_room];
    unsigned char attribute;
    unsigned char flags;
    std::uint16_t time;
    std::uint16_t date;
    std::uint32_t size;
};

struct Listing {
    ListedEntry *entries;
    std::size_t count;
    std::size_t capacity;
    char *arena;
    std::size_t arena_used;
    std::size_t arena_capacity;
    std::uint64_t self_inode; // the inode the directory's own "." entry bears; 0 if none
};

enum ListingDepth : int {
    listing_full = 0,       // every entry's time, date, size and read-only bit
    listing_names_only = 1, // names and types only; time, date, size and read-only left 0
};

// Reads the directory (the resolver's descriptor, read from its start) into listing: "."
// and ".." first unless it is a drive's root, the rest sorted. 0, or -1 with dos_errno set
// (the listing then empty).
int listing_read(const ReachedDir *dir, ListingDepth depth, Listing *listing);

// Releases the listing's memory.
void listing_free(Listing *listing);

// The entry's host name (not NUL-terminated; host_length bytes).
inline const char *listed_host_name(const Listing *listing, const ListedEntry *entry) {
    return listing->arena + entry->host_offset;
}

// DOS packed time and date of a host time, local time; clamped to DOS's years.
void pack_dos_time(std::int64_t seconds, std::uint16_t *time, std::uint16_t *date);
