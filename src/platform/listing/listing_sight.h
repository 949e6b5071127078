// What a names-only listing can tell of its entries without asking the host about each: on
// a file system whose entries carry the inode numbers of what they name, an entry's inode
// is its identity, and for subdirectories the kernel's mount table says which are mount
// points. Elsewhere each such entry costs one statx, as in a full listing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/resolve/resolve.h"

struct ListingSight {
    const ReachedDir *dir;
    bool from_entries;  // subdirectories are known from their entries alone
    bool looked;        // the mount table has been asked (at the first subdirectory)
    bool points_here;   // some mount point lies directly in the directory
    bool untried;       // the device's subdirectory entries are yet to be compared
    bool files_from_entries; // other entries are known from the entries alone
    bool files_untried;      // the device's other entries are yet to be compared
    std::size_t length; // of path
    char path[host_path_room + 4096]; // the directory's real host path
};

// Decides for one listing of dir how its subdirectories are learned. The mount table is
// asked only once a subdirectory comes, since most directories hold none.
void listing_sight_start(const ReachedDir *dir, ListingSight *sight);

// Whether the subdirectory entries of the listing are known from the entries alone.
bool listing_sight_from_entries(ListingSight *sight);

// A sight for a listing that asks the host about every subdirectory.
void listing_sight_none(ListingSight *sight);

// Whether the subdirectory entry `name` (length bytes) is a mount point; only for a sight
// from entries.
bool listing_sight_mount_point(const ListingSight *sight, const char *name, std::size_t length);

// Settles the device's verdict by a subdirectory, no mount point, asked about while the
// device was untried: whether its statx showed the inode number its entry carries.
void listing_sight_settle(ListingSight *sight, std::uint64_t entry_inode, std::uint64_t inode);

// The same for any other entry asked about while the device's files were untried.
void listing_sight_settle_files(ListingSight *sight, std::uint64_t entry_inode,
                                std::uint64_t inode);
