// UNDELETE: the deleted files a protected drive's Trash holds for a directory, listed,
// restored (asking on a terminal, all with /ALL) or, with /PURGE, deleted for real.
// Returns the exit status: 0 only when everything asked for was done.
#pragma once

int run_undelete_command(const char *parameters);
