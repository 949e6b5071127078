// What DOS tells of a drive's disk: its serial number and its free space.
#pragma once

#include <cstdint>

// The volume serial number of a drive (0 for A): the device of the drive's root, its major
// number in the high 16 bits and its minor number in the low 16 bits, so every drive on
// one file system shows the same number. 0, or -1 with dos_errno dos_invalid_drive.
int dos_volume_serial(int drive, std::uint32_t *serial);

// The bytes free for the user on the file system of the drive's root (statvfs's blocks
// available to an unprivileged user). 0, or -1 with dos_errno dos_invalid_drive.
int dos_disk_free(int drive, std::uint64_t *bytes);
