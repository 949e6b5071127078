// Whether a file system's directory entries carry the very inode numbers of what they name,
// so that a names-only listing may take an entry's identity from the entry and ask the host
// nothing more about it. Files and directories are judged apart: FUSE file systems such as
// sshfs give their entries no inode number at all, and on overlays of several disks, btrfs
// subvolumes and network file systems a directory's may differ. Where entries cannot be
// trusted, each is asked about as before.
#pragma once

#include <cstdint>
#include <sys/types.h>

enum DirentTrust : int {
    dirent_untried = 0,    // the first entry of the kind asked about decides
    dirent_trusted = 1,    // entries of the kind have agreed
    dirent_distrusted = 2, // asked about one by one
};

enum DirentKind : int {
    dirent_directories = 0,
    dirent_files = 1, // every entry but a directory
};

// The verdict on the device of the directory open on dir_fd for entries of the kind, taken
// once per device. Directories are tried at all only on file systems known to give a
// subdirectory its own inode number and never another device but at a mount point.
DirentTrust dirent_trust_of(int dir_fd, dev_t device, DirentKind kind);

// The verdict already taken for the device, without looking at the file system: untried
// when none was.
DirentTrust dirent_trust_known(dev_t device, DirentKind kind);

// Settles an untried device by what one entry of the kind showed: whether its statx found
// the inode number its entry carries.
void dirent_trust_settle(dev_t device, DirentKind kind, bool agreed);

// Forgets every verdict (the test build's reset).
void dirent_trust_forget();
