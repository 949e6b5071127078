// The listings find first keeps open until find next reports their end, for the checks
// a deletion makes on the entry a record reports (find_checks.cpp); find.cpp owns them.
#pragma once

#include <cstdint>

#include "platform/dos.h"
#include "platform/dos_listing.h"
#include "platform/listing/find_listing.h"

// A listing in progress; the record names it by its serial number, never by address, so
// a stale or foreign record cannot reach freed memory.
struct OpenFind {
    OpenFind *next;
    std::uint32_t serial;
    int attribute_mask;
    bool every_name; // the pattern is all wildcards, as a walk's "*.*"
    char pattern[fcb_width];
    char dir[dos_max_path];
    DosIdentity dir_identity;
    int drive;
    char *host_path;     // the listed directory's below its drive's root
    int watch;           // names coming in since the listing began, for a big directory; else -1
    Listing listing;
};

// The listing a record names, while it is open; null otherwise.
OpenFind *find_open_of(const FindRecord *record);

// The listed entry behind a record, while its listing is open; null otherwise.
const ListedEntry *find_entry_of(const FindRecord *record, const OpenFind **find);
