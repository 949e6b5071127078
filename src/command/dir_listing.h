// DIR's listing of one directory, or of a tree under /S: the volume lines, a heading per
// directory, one line per entry, the totals and the free bytes, through the same find
// services and limits as the walk of kv-zapr.
#pragma once

#include <cstdint>

#include "platform/dos_listing.h"

// Lists the entries of dir (a full DOS directory without trailing separator: "A:" or
// "A:\PROJ") whose DOS names match pattern, as the DirSwitch bits ask. Returns dos_ok once
// the directory could be read, else the DOS error that keeps it from being listed; *listed
// says how many entries were shown.
int list_directory_tree(const char *dir, const char pattern[fcb_width], unsigned switches,
                        std::uint64_t *listed);
