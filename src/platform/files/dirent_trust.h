// Whether a file system's directory entries carry the very inode numbers of the directories
// they name, so that a names-only listing may take a subdirectory's identity from its entry
// and ask the host nothing more about it. Where they do not (overlays of several disks, FUSE,
// btrfs subvolumes, network file systems), each subdirectory is asked about as before.
#pragma once

#include <cstdint>
#include <sys/types.h>

enum DirentTrust : int {
    dirent_untried = 0,    // a file system that should agree; the first subdirectory decides
    dirent_trusted = 1,    // its entries have agreed
    dirent_distrusted = 2, // asked about one by one
};

// The verdict on the device of the directory open on dir_fd, taken once per device: only
// file systems known to give a subdirectory its own inode number and never another device
// but at a mount point are tried at all.
DirentTrust dirent_trust_of(int dir_fd, dev_t device);

// Settles an untried device by what one subdirectory showed: whether its entry's inode
// number and device were the directory's own.
void dirent_trust_settle(dev_t device, bool agreed);

// Forgets every verdict (the test build's reset).
void dirent_trust_forget();
