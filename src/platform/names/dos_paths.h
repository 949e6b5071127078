// The current directory in DOS form, which the textual full path starts from.
#pragma once

#include <cstddef>

// Writes the drive's current directory in DOS form (host components as their DOS names,
// '\' between, no leading '\'; "" at the root) into out of size bytes. drive: 0 for A.
// 0, or -1 with dos_errno set (dos_invalid_drive, dos_path_not_found, dos_path_too_long).
int current_dir_text(int drive, char *out, std::size_t size);
