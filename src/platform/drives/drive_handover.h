// The identities of the drive roots, as the program fixed them at its start, handed to the
// interpreters it starts in DOSDRIVES_IDS, so that an interpreter takes a root for a drive
// only while it is still the directory the program took, and a drive the program found
// gone stays gone for it. Text of the form "A=DEVICE:INODE;C=-;" ('-' for a drive gone).
#pragma once

#include <cstddef>
#include <sys/types.h>

#include "platform/dos.h"

inline constexpr const char *drive_handover_variable = "DOSDRIVES_IDS";

enum RootState : int {
    root_unmapped = 0,
    root_fixed = 1, // its identity is known
    root_gone = 2,  // invalid from then on
};

struct RootIdentity {
    int state;
    dev_t device;
    ino_t inode;
};

// Room for the text of every drive: letter, '=', two 20-digit numbers, ':', ';'.
constexpr std::size_t drive_handover_room = dos_drive_count * 45 + 1;

// Writes the text for the identities into out.
void drive_handover_write(const RootIdentity ids[dos_drive_count], char out[drive_handover_room]);

// Reads the text: 0 with the identities (root_unmapped for letters it does not give), or
// -1 when it is not of the form above.
int drive_handover_read(const char *text, RootIdentity ids[dos_drive_count]);
