// Entries and directories reached by their DOS names (internal to the platform on
// Windows): from the drive's root one component at a time by handle, each component the
// one entry that bears its DOS name.
#pragma once

#include <cstddef>

#include "platform/windows/resolve/host_files.h"

// Opens the entry that bears the DOS name (length bytes, either case) in the directory
// open on dir, as open_relative does. dos_errno is set on every result but host_opened:
// dos_file_not_found, dos_ambiguous_name, dos_access_denied (none for host_delete_pending).
HostOpenResult open_dos_name(HANDLE dir, const char *name, std::size_t length, HostOpen kind,
                             HANDLE *out);

// The directory that the first `length` bytes of a full DOS path name ("X:\", "X:\A\B",
// '\' or '/' between, a trailing one allowed), each directory on the way checked to be a
// directory and no link: its handle, or INVALID_HANDLE_VALUE with dos_errno
// dos_invalid_drive or dos_path_not_found. With host_path, the directory's host names
// below the root (WTF-8, '/' between, "" at the root) go there, room bytes at most.
HANDLE open_dos_directory(const char *path, std::size_t length, char *host_path,
                          std::size_t room);
