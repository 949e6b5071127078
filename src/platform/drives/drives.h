// DOS drives on the host: C: is the host root unless DOSDRIVES maps the letters itself.
// The setting is read and the roots checked once (dos_start_drives, else at first use);
// the current directories are learned at first use, so a caller pays only for what it asks.
#pragma once

#include <cstddef>
#include <sys/types.h>

// Forgets the drive table and the host's current directory, so that the next service reads
// DOSDRIVES and the current directory again as a fresh process would (the test build's
// reset; the program reads both once, since it never changes either).
void drives_forget();

// The drive's root directory (0 for A), opened O_PATH and kept; -1 with dos_errno
// dos_invalid_drive when the letter is not mapped or the drive is invalid. Each call checks
// that the root's name still leads to the directory whose identity was fixed at the start;
// when it does not, the drive is invalid from then on.
int drive_root_fd(int drive);

// The same for a walk reaching below the root by a way it has just listed: the root's name
// is looked at again only after a thousand such directories or a second, since a walk
// reaches thousands of directories a second. Whatever deletes still looks every time, and
// so does an interpreter, which does one command.
int drive_root_fd_recent(int drive);

// The device of the drive's root, as fixed at the start: false when the letter is not
// mapped or the drive is lost.
bool drive_root_device(int drive, dev_t *device);

// The drive's root as a real host path (no links, absolute), learned once; null when the
// letter is not mapped or the path cannot be had.
const char *drive_real_root(int drive);

// The drive's root as the setting gives it ("/" for the default C:), no link resolved and
// no call made; null when the letter is not mapped.
const char *drive_root_text(int drive);

// Whether the letter (0 for A) is mapped and its drive valid.
bool drive_mapped(int drive);

// Whether the letter is mapped and its drive has not been found gone so far. The
// root is not looked at now; whatever reaches into the drive checks it (drive_root_fd).
bool drive_not_lost(int drive);

// The current drive (0 for A): the drive whose root is the longest prefix of the host's
// current directory, else C:.
int drive_current();

// The host current directory relative to the drive's root ("" at the root, or when the
// drive does not hold it), or null when the drive is invalid (dos_errno
// dos_invalid_drive), or the host current directory is unknown or lies in no drive and
// this is the current drive (dos_path_not_found). Kept for the run.
const char *drive_current_host_dir(int drive);

// The drive of a path's "X:" prefix (0 for A; dos_drive_count for a character that is no
// letter, which no mapping has), or -1 when the path names none.
int drive_of_path(const char *path);
