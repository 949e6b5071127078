// The text work of full DOS paths, which resolve/full_path.cpp makes from a path and the
// drive's current directory.
#pragma once

#include <cstddef>

// Applies the components of text (separated by '\' or '/') to out, whose first *at bytes
// are the drive, ':' and the components so far: "." is dropped, ".." drops the component
// before it (never the drive), every other is appended after '\'. 0, or a DOS error
// (dos_path_not_found above the root, dos_path_too_long when out's size bytes are too few).
int path_apply_components(const char *text, char *out, std::size_t *at, std::size_t size);
