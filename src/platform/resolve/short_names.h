// Real short names: the 8.3 names a volume made by Windows keeps beside every long name,
// which ntfs-3g shows as the extended attribute "system.ntfs_dos_name". Where an entry has
// one, that is its DOS name, as DOS and cmd.exe show it; elsewhere the host name's own DOS
// name holds (dos_names.h). Only ntfs-3g is asked: each device is probed once, so other file
// systems pay one look-up in a small table per directory, and nothing per entry. The
// kernel's ntfs3 driver shows no short names, so its volumes keep aliases.
#pragma once

#include <cstddef>
#include <sys/types.h>

#include "platform/names/dos_names.h"

enum ShortNames : int {
    short_names_none = 0, // the file system keeps no short names that can be read
    short_names_kept = 1, // ntfs-3g: each entry's is read beside the listing
};

// Whether the file system of the directory open on dir_fd, on device, keeps short names:
// decided at the first directory of each device, by whether it is a FUSE file system on a
// block device (fuseblk, as ntfs-3g mounts a disk) whose directory answers the attribute.
ShortNames short_names_of(int dir_fd, dev_t device);

// The same for a directory whose device is not known yet (one fstat).
ShortNames short_names_of_fd(int dir_fd);

// The DOS name the short name of dir_fd's entry host_name (NUL-terminated) gives, read
// without following a link: true with out set, false when the entry has none or one that is
// no valid 8.3 name.
bool short_name_read(int dir_fd, const char *host_name, char out[dos_name_room]);

// The DOS name of the entry host_name (length bytes, NUL-terminated) of dir_fd: its short
// name where short names are kept and it has a valid one, else its host name's DOS name.
NameKind entry_dos_name(int dir_fd, ShortNames where, const char *host_name, std::size_t length,
                        char out[dos_name_room]);

// Forgets every device's verdict (the test build's reset).
void short_names_forget();
