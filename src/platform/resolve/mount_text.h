// Reading the host's table of mounts (/proc/self/mountinfo) line by line; no I/O here.
#pragma once

#include <cstddef>

// The mount point of one line ("ID PARENT MAJ:MIN ROOT POINT OPTIONS ..."), its octal
// escapes (\040 for a space, \134 for a backslash) undone, into out with a NUL: its
// length, or -1 when the line has no such field or it does not fit room bytes.
long mountinfo_mount_point(const char *line, std::size_t length, char *out, std::size_t room);
