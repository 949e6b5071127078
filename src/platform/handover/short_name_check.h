// Whether a host name of a handed-over path bears a DOS name as its real short name, where
// the file system keeps short names (resolve/short_names.h), for the handover's check of the
// path's names.
#pragma once

#include <cstddef>

// Whether the host name host_path[start, start + length) bears dos (dos_length bytes) as its
// short name, read in its directory (host_path before start, below drive's root, reached
// name by name with no link followed).
bool bears_short_name(int drive, const char *host_path, std::size_t start, std::size_t length,
                      const char *dos, std::size_t dos_length);
