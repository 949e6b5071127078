// Reading ahead of a walk. Beside the walk, a few threads read the directories it will
// list next (its queued subdirectories and what lies below them, in its order) so that its
// own reads find them in the host's caches. They decide nothing and hand the walk nothing:
// the walk reads, checks and lists every directory itself, as without them. They start
// only once listings wait on the disk, never on one processor, and end at the end
// of the walk's mask, of the run, or on the first descriptor they cannot have.
//
// DOSREADAHEAD=OFF turns them off and DOSREADAHEAD=ON starts them without waiting for a
// slow listing (for tests); nothing else changes with it.
#pragma once

#include <cstdint>

#include "platform/resolve/resolve.h"

enum AheadListing : int {
    ahead_walk_root = 0,   // the first directory of a mask: all read ahead for another is dropped
    ahead_walk_queued = 1, // a subdirectory the walk queued: the walk stands there now
};

// The monotonic clock in nanoseconds, for timing a listing.
std::int64_t read_ahead_clock();

// Tells the read-ahead of a names-only listing of dir, of entries entries, that began at
// began (read_ahead_clock).
void read_ahead_note_listing(const ReachedDir *dir, AheadListing listing, std::size_t entries,
                             std::int64_t began);

// For a walk that ran out of descriptors: ends the read-ahead for the rest of the run and
// closes its descriptors. Whether it held any, so that trying again may succeed.
bool read_ahead_give_back_descriptors();

// Ends the threads now; the next mask may start them again.
void read_ahead_stop();

// How many reader threads run now, and how many of them wait for the walk (for tests).
int read_ahead_readers_running();
int read_ahead_readers_waiting();
