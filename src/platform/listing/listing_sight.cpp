/*
 * Decides for one listing whether the inode numbers its entries carry can be relied on, keeping
 * one verdict for subdirectories and another for other entries. Starting a sight looks up both
 * verdicts but leaves the mount table alone until listing_sight_from_entries is first called with
 * subdirectories trusted. That call fills in path and points_here, which listing_sight_mount_point
 * reads, so it must come first. Where a verdict is still untried, one settling call records the
 * comparison for the device and refreshes the sight for the rest of the listing.
 */
#include "platform/listing/listing_sight.h"

#include <cstring>

#include "platform/drives/drives.h"
#include "platform/resolve/dirent_trust.h"
#include "platform/resolve/mount_table.h"

namespace {

// The real host path of the directory: its drive's real root, then its path below it.
bool real_path_of(const ReachedDir *dir, ListingSight *sight) {
    const char *root = drive_real_root(dir->drive);
    if (root == nullptr) {
        return false;
    }
    const std::size_t root_length = std::strlen(root);
    const std::size_t below = std::strlen(dir->host_path);
    // Counts the separator, and >= keeps a byte for the NUL: "/mnt/c" and "games" take 6 + 1 + 5 =
    // 12 bytes, so 13 are needed.
    if (root_length + 1 + below >= sizeof sight->path) {
        return false;
    }
    std::memcpy(sight->path, root, root_length);
    std::size_t length = root_length;
    if (below > 0) {
        // A one-byte root is "/" and already ends in the separator: "/" and "usr" give "/usr", not
        // "//usr".
        if (length > 1) {
            sight->path[length++] = '/';
        }
        std::memcpy(sight->path + length, dir->host_path, below);
        length += below;
    }
    sight->path[length] = '\0';
    sight->length = length;
    return true;
}

} // namespace

void listing_sight_none(ListingSight *sight) {
    sight->dir = nullptr;
    sight->from_entries = false;
    sight->looked = true;
    sight->points_here = false;
    sight->untried = false;
    sight->files_from_entries = false;
    sight->files_untried = false;
    sight->length = 0;
    sight->path[0] = '\0';
}

void listing_sight_start(const ReachedDir *dir, ListingSight *sight) {
    // Clears what an earlier listing may have left, points_here above all, before the verdicts are
    // filled in.
    listing_sight_none(sight);
    sight->dir = dir;
    const DirentTrust trust = dirent_trust_of(dir->fd, dir->device, dirent_directories);
    sight->untried = trust == dirent_untried;
    sight->from_entries = trust == dirent_trusted;
    sight->looked = false;
    const DirentTrust files = dirent_trust_of(dir->fd, dir->device, dirent_files);
    sight->files_untried = files == dirent_untried;
    sight->files_from_entries = files == dirent_trusted;
}

bool listing_sight_from_entries(ListingSight *sight) {
    if (sight->from_entries && !sight->looked) {
        sight->looked = true;
        if (!mount_table_current() || !real_path_of(sight->dir, sight)) {
            // Without a current mount table or a path that fits, mount points cannot be told
            // apart, so this listing stops relying on its subdirectory entries.
            sight->from_entries = false;
        } else {
            sight->points_here = mount_table_has_points_in(sight->path, sight->length);
        }
    }
    return sight->from_entries;
}

bool listing_sight_mount_point(const ListingSight *sight, const char *name, std::size_t length) {
    return sight->points_here && mount_table_holds(sight->path, sight->length, name, length);
}

void listing_sight_settle(ListingSight *sight, std::uint64_t entry_inode, std::uint64_t inode) {
    // Only the first comparison counts. This also returns early for a sight from
    // listing_sight_none, whose dir is null.
    if (!sight->untried) {
        return;
    }
    sight->untried = false;
    dirent_trust_settle(sight->dir->device, dirent_directories, entry_inode == inode);
    // The rest of this listing's subdirectories come from their entries too.
    sight->from_entries = dirent_trust_of(sight->dir->fd, sight->dir->device,
                                          dirent_directories) == dirent_trusted;
    // Makes the next listing_sight_from_entries call consult the mount table before it answers
    // true.
    sight->looked = false;
}

void listing_sight_settle_files(ListingSight *sight, std::uint64_t entry_inode,
                                std::uint64_t inode) {
    // Settled apart from subdirectories: neither verdict changes the other.
    if (!sight->files_untried) {
        return;
    }
    sight->files_untried = false;
    dirent_trust_settle(sight->dir->device, dirent_files, entry_inode == inode);
    sight->files_from_entries =
        dirent_trust_of(sight->dir->fd, sight->dir->device, dirent_files) == dirent_trusted;
}
