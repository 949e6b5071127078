// The listing's start against the entry's own times. File systems stamp entries from a
// coarse clock that lags the real-time clock by at most a tick and never runs ahead of it,
// so an entry made before the listing began never looks made after it: nothing listed is
// refused for its times alone. An entry made within that tick after the start may look
// older than it is, and a status changed since (a chmod, a link made or removed) counts
// as made since where only that time is kept: either way such an entry is kept.
#include "platform/listing/listing_time.h"

#include <ctime>

ListingStart listing_start_now() {
    timespec now;
    if (clock_gettime(CLOCK_REALTIME, &now) != 0 || now.tv_sec < 0) {
        return {0, 0};
    }
    return {static_cast<std::int64_t>(now.tv_sec), static_cast<std::uint32_t>(now.tv_nsec)};
}

bool made_since_listing(const struct statx &status, const ListingStart &start) {
    // The birth time, where kept, does not move when the file is written, renamed or
    // linked, so a file whose other name this run deleted is still taken.
    const bool born_known = (status.stx_mask & STATX_BTIME) != 0;
    if (!born_known && (status.stx_mask & STATX_CTIME) == 0) {
        return true;
    }
    const struct statx_timestamp &stamp = born_known ? status.stx_btime : status.stx_ctime;
    return stamp.tv_sec > start.seconds ||
           (stamp.tv_sec == start.seconds && stamp.tv_nsec > start.nanoseconds);
}
