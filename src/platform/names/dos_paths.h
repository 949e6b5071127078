// The text work of full DOS paths, which each platform's dos_full_path_text makes from a
// path and the drive's current directory.
#pragma once

#include <cstddef>

// Applies the components of text (separated by '\' or '/') to out, whose first *at bytes
// are the drive, ':' and the components so far: "." is dropped, ".." drops the component
// before it (never the drive), every other is appended after '\'. 0, or a DOS error
// (dos_path_not_found above the root, dos_path_too_long when out's size bytes are too few).
int path_apply_components(const char *text, char *out, std::size_t *at, std::size_t size);

// Whether the text of a path after its drive starts at the drive's root.
bool path_from_root(const char *rest);

// Makes the full DOS path of rest, the text of a path after its drive, on drive (0 for A:)
// into out of size bytes: below here, the drive's current directory ('\' between, no
// leading '\'; "" at the root), unless rest starts at the root, when here is not read. It
// is upper-cased, and ends in '\' at the root or where rest does. 0, or -1 with dos_errno
// set.
int path_make_full(int drive, const char *here, const char *rest, char *out, std::size_t size);
