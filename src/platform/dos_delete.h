// Deleting one file by its DOS path, as the command interpreter's DEL does it.
#pragma once

// Deletes the one non-directory entry the path names, hidden and system files included;
// a link is removed as a link. dos_ok once it is gone, else the reason: dos_invalid_drive,
// dos_path_not_found, dos_file_not_found, dos_path_too_long, or dos_access_denied for a
// wildcard, a directory, a device, a read-only file or an ambiguous name (then
// dos_ambiguous_name).
int dos_delete_file(const char *path);
