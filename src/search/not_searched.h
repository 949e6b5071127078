// The "not searched" lines: each directory the walk could not list is told once, by the
// mask that names it, and the run ends failed.
#pragma once

#include "search/walker_level.h"

// Which directory of the walk a listing was for: the mask's own, as typed, or one queued
// below it while its parent was listed.
enum WalkedDir { walked_mask_dir, walked_queued_dir };

// The line for a level that could not be prepared; null for one that is ready or names no
// directory (an invalid drive, already told by the driver).
const char *not_prepared_line(LevelOutcome outcome);

// The line for a listing that find refused with `error` (a DosError); null where nothing
// went wrong (an empty directory).
const char *not_listed_line(int error, WalkedDir dir);

// Prints the line (a format with one %s) for the mask and marks the run failed; nothing
// for a null line.
void tell_not_searched(const char *line, const char *mask);
