// The sealing of kv-zapr's executable, for the build's sealing tool; the program's own
// check of its seal is in dos.h.
#pragma once

// Writes the seal into the executable at `path`; 0 or -1. Sealing a sealed file again
// writes the same digest.
int seal_program_file(const char *path);
