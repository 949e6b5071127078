// Whether a DOS path names a directory, as resolution reaches it.
#pragma once

// 1 when the DOS path names one real directory (a mount point named by its path counts, a
// link to a directory does not), 0 when it names a file, a device, nothing, or an entry
// whose DOS name is shared; -1 with dos_errno set when the path or its directory cannot
// be reached (dos_invalid_drive, dos_path_not_found, dos_path_too_long).
int dos_path_is_directory(const char *path);
