// Windows' own drives (internal to the platform on Windows). DOSDRIVES is not read: every
// letter Windows has is a drive, with the current directory Windows keeps for it.
#pragma once

#include <cstddef>

// Whether Windows has the drive (0 for A) now.
bool host_drive_exists(int drive);

// The drive's current directory in DOS form: the DOS names of its directories from the
// root, '\' between, no leading '\', "" at the root. 0, or -1 with dos_errno:
// dos_invalid_drive, dos_path_not_found when Windows' current directory lies on no drive
// letter (a network path) and this is the current drive, dos_path_too_long.
int host_drive_current_dir(int drive, char *out, std::size_t size);

// The drive Windows runs from (its own directory's), or -1 when it cannot be told.
int host_system_drive();
