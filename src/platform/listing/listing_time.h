// When a directory's listing began, on the real-time clock, and whether an entry was made
// after it: an entry that bears a listed inode number but was made since is another file
// (a freed inode number is soon given again, often to the file made in its name's place).
#pragma once

#include <cstdint>

#include "platform/resolve/host_stat.h"

struct ListingStart {
    std::int64_t seconds;
    std::uint32_t nanoseconds; // below 1,000,000,000
};

// What statx is asked for by the check below.
constexpr unsigned listing_time_fields = STATX_BTIME | STATX_CTIME;

// The real-time clock now; where it cannot be read, the clock's epoch, after which every
// entry counts as made.
ListingStart listing_start_now();

// Whether the entry of this status was made, or its status changed, after the listing
// began: by its birth time where the file system keeps one, else by its status-change
// time; true when it gives neither, since nothing then shows the entry is the one listed.
bool made_since_listing(const struct statx &status, const ListingStart &start);
