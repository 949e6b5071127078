// Deleting one file by its DOS path, as the command interpreter's DEL does it.
#pragma once

// Deletes the one non-directory entry the path names, hidden and system files included;
// a link is removed as a link. 0 once it is gone, else -1 with dos_errno: dos_invalid_drive,
// dos_path_not_found, dos_file_not_found, dos_path_too_long, dos_ambiguous_name, or
// dos_access_denied for a wildcard, a directory, a device or a read-only file.
int dos_delete_file(const char *path);
