// DOS path text: the current directory in DOS form and the textual full path that the
// find, resolution and deletion services all start from.
#pragma once

#include <cstddef>

// Writes the drive's current directory in DOS form (host components as their DOS names,
// '\' between, no leading '\'; "" at the root) into out of size bytes. drive: 0 for A.
// 0, or -1 with dos_errno set (dos_invalid_drive, dos_path_not_found, dos_path_too_long).
int dos_current_dir_text(int drive, char *out, std::size_t size);

// The full path of a DOS path ("X:\A\B", upper-cased) into out of size bytes, with '.'
// and '..' resolved textually; a trailing separator is kept. 0, or -1 with dos_errno set.
int dos_full_path_text(const char *path, char *out, std::size_t size);
