// The text of the DOSDRIVES setting: entries LETTER=ROOT separated by ';'. Reading it is
// strict: a setting that breaks a rule is refused whole, never guessed at, since half a
// mapping or a default in its place would send paths to trees the user did not mean.
#pragma once

#include <cstddef>

#include "platform/dos.h"

// The root of each letter (0 for A) as it stands in the setting: a pointer into the
// setting and its length, null where the letter is not given.
struct DriveRoots {
    const char *root[dos_drive_count];
    std::size_t length[dos_drive_count];
};

// Room for what is wrong with a setting, one line without its line break.
constexpr std::size_t drive_fault_room = 256;

// Reads a DOSDRIVES value: 0 with the roots, or -1 with what is wrong written into fault.
// Empty entries are allowed; every other entry is a letter in either case, '=', and an
// absolute root taken byte for byte; no letter comes twice. Whether each root is a
// directory is for the caller to find out.
int drive_setting_read(const char *setting, DriveRoots *roots, char fault[drive_fault_room]);

// Calls take on each non-empty entry of a setting whose entries are separated by ';' (the
// entry and its length, not NUL-terminated): 0, or -1 at the first entry take refuses (-1).
using SettingEntry = int (*)(const char *entry, std::size_t length, void *context);
int setting_each_entry(const char *setting, SettingEntry take, void *context);

// Writes into fault the reason followed by the text in double quotes, every byte that is
// not printable ASCII as \xHH and a long text cut with "...", so it stays one line.
void drive_fault_with(char fault[drive_fault_room], const char *reason, const char *text,
                      std::size_t length);
