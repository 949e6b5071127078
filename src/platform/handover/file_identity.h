// Which host file an entry is (dos_offer.h), read on a descriptor of the entry itself, and
// whether a name still bears it. Both the program, at the offer and after the DEL, and the
// interpreter, before its unlink, ask here, so both sides judge alike.
#pragma once

#include "platform/dos_offer.h"

// How the file system an entry lies on is read.
enum FileSystemClass : int {
    file_system_local = 0,   // a status is the file system's own
    file_system_remote = 1,  // FUSE or a network file system: a status is asked for afresh
    file_system_nfs = 2,     // NFS besides: a file still referenced is renamed, not removed
};

// The identity of host_name in dir_fd, its link not followed: 0, with *held an O_PATH
// descriptor on the entry when held is given (else none is kept) and *file_system its
// class; -1 with errno set.
int identity_of_entry(int dir_fd, const char *host_name, DosFileIdentity *out,
                      FileSystemClass *file_system, int *held);

// Whether an entry read now is the file offered: the device, inode and kind, and the
// handle where the offer had one, else the stamps and the size.
bool same_file(const DosFileIdentity &offered, const DosFileIdentity &now);

// Whether an identity read at an offer whose coarse clock stood at tick tells that file
// from any made after the offer: by its handle, or by a status change before the tick (two
// seconds before it where the stamps are whole seconds).
bool identity_settled(const DosFileIdentity &identity, const DosStamp &tick);

enum Bearing : int {
    bears_the_file = 0,  // the name stands for that file
    bears_another = 1,   // for another entry
    bears_nothing = 2,   // for none
    bearing_unknown = 3, // it could not be read
};

// What host_name in dir_fd stands for, against the identity; what was read goes to *now
// when given.
Bearing name_bearing(int dir_fd, const char *host_name, const DosFileIdentity &identity,
                     DosFileIdentity *now);

// Whether the file the descriptor holds has fewer links than the identity saw: true too
// when it can no longer be read (a FUSE or network file removed). flags as for statx.
bool links_dropped(int held, int flags, const DosFileIdentity &identity);

// The statx flags for reading a status on a file system of this class.
int status_flags(FileSystemClass file_system);
