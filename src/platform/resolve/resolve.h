// Resolving DOS paths on their drive: from the drive's root, one component at a time, each
// looked up by DOS name among the entries of the directory reached so far and opened
// without following links, so that no DOS name reaches an entry other than its own.
#pragma once

#include <cstddef>
#include <sys/types.h>

#include "platform/resolve/dir_reader.h"
#include "platform/names/dos_names.h"
#include "platform/resolve/host_stat.h"

constexpr std::size_t host_name_room = 256;
constexpr std::size_t host_path_room = 16384;

// What a full listing reads of each entry, and resolution of each directory it reaches.
constexpr unsigned host_stat_fields =
    STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME | STATX_INO;

// A directory reached: its descriptor (the resolver's own, valid until the next
// resolve_directory), its host path below the drive's root, its identity, and its statx
// as read when it was reached (null when its listing is to confirm it instead).
struct ReachedDir {
    int fd;
    int drive;
    int at_root;
    const char *host_path;
    dev_t device;
    ino_t inode;
    const struct statx *status;
};

// Reaches the directory of a full DOS path without trailing separator ("A:" or
// "A:\X\Y", upper case); the directory last reached is reused while it is kept. 0, or -1 with
// dos_errno dos_invalid_drive, dos_path_not_found (no single directory bears a name on the
// way) or, as resolve_error_of tells it, why the host would not open or read one.
int resolve_directory(const char *dos_dir, ReachedDir *out);

// The DOS error for a host error met while opening or reading a directory: ENOENT and
// ENOTDIR are dos_path_not_found, EACCES and EPERM dos_access_denied, EMFILE and ENFILE
// dos_too_many_open, ENOMEM dos_no_memory, and every other (EIO first) dos_read_fault.
int resolve_error_of(int host_error);

// How a directory reached by a remembered way is told to be the one listed: by a statx of
// it, or by the listing that follows, whose "." entry must bear the inode listed.
enum ReachCheck : int { reach_stated = 0, reach_confirmed_by_listing = 1 };

// The same for a names-only listing: where the way is remembered, on a device whose entries
// carry their directories' inode numbers (dirent_trust.h) and which is the root's, the
// directory is opened without crossing a mount and not stated, and out->status is null:
// the caller must then take it only when its "." entry bears out->inode.
int resolve_directory_to_list(const char *dos_dir, ReachedDir *out);

// Whether a host path below the drive's root, as a resolution reached it, still leads
// (without links, never above the root) to the directory of that device and inode: 1 or
// 0, or -1 when the host cannot tell (no openat2). A host name bears its own DOS name or
// its file system's short name, so the DOS path of that directory then leads there too, or
// nowhere, unless a short name on the way was itself changed meanwhile; kv-command's
// handover checks each name again.
int resolve_still_leads_to(int drive, const char *host_path, dev_t device, ino_t inode);

// Closes the directory kept from the last resolution, so the next one starts afresh.
void resolve_forget();

// Looks a DOS name up among the entries of a directory: the number of entries bearing it
// (2 for two or more), with the host name of the first in host_name; -1 when the
// directory cannot be read. Reads on dir_fd itself from its start, moving its offset.
int resolve_lookup(int dir_fd, const char *dos_name, char host_name[host_name_room]);

// The same for a name that must reach one entry, with where dir_fd's offset stands: 0 with
// its host name, or -1 with dos_errno dos_path_not_found (the directory cannot be read),
// dos_file_not_found (no entry bears the name) or dos_ambiguous_name (two or more do).
int resolve_lookup_one(int dir_fd, DirOffset offset, const char *dos_name,
                       char host_name[host_name_room]);

// Where the offset of the directory kept from the last resolution stands, for the one
// that reads it next; each read of it moves the offset.
DirOffset resolve_take_offset(int dir_fd);

// Whether a DOS name is the null device's, in any directory and with any extension.
bool resolve_is_null_device(const char *dos_name);

// What a full DOS path names.
enum EntryKind : int {
    entry_file = 0,      // anything but a directory, links included
    entry_directory = 1, // a real directory
    entry_device = 2,    // the null device
};

struct ReachedEntry {
    ReachedDir parent;
    char host_name[host_name_room];
    EntryKind kind;
    mode_t mode;
};

// Reaches the directory of a full DOS path's last name (as dos_full_path_text gives it, no
// trailing separator): the name's start within dos_path, or null with dos_errno
// dos_path_not_found (no name, or the directory does not fit) or as resolve_directory.
const char *resolve_parent(const char *dos_path, ReachedDir *parent);

// Resolves a full DOS path (as dos_full_path_text gives it, no trailing separator) to one
// entry. 0, or -1 with dos_errno: dos_invalid_drive, dos_path_not_found (a directory on
// the way), dos_file_not_found (no entry bears the last name), dos_ambiguous_name.
int resolve_entry(const char *dos_path, ReachedEntry *out);

// Splits a full DOS path at its last '\': the directory (into dir, "A:" at the root) and
// the name's start. Null when there is no name or the directory does not fit dir_size.
const char *resolve_split_last(const char *dos_path, char *dir, std::size_t dir_size);

// The descriptor of the directory kept from the last resolution when that was of dos_dir
// and its drive is still valid, else -1; valid until the next resolution.
int resolve_kept_fd(const char *dos_dir);
