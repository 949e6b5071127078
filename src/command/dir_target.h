// What a DIR path names: the directory to list and the pattern its names must match.
#pragma once

#include "platform/dos.h"
#include "platform/dos_listing.h"

struct DirTarget {
    char dir[dos_max_path];  // full, without trailing separator: "A:" or "A:\PROJ"
    char pattern[fcb_width]; // laid out as find lays out its patterns
};

// A path ending in a separator, or naming one directory, lists that directory whole;
// otherwise its last part is the pattern, with DOS's defaults: no name is "*.*", a name
// without an extension is "NAME.*", and ".EXT" is "*.EXT". dos_ok, or a DOS error.
int find_dir_target(const char *path, DirTarget *out);
