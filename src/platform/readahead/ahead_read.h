// One reader's reading of one directory below the walk's first: opened beneath it without
// following a link or crossing a mount, read to its end, its subdirectories kept in the
// walk's order. Only the host's caches keep what was read; the names go to the tree.
#pragma once

#include <cstddef>

#include "platform/readahead/ahead_tree.h"
#include "platform/resolve/dir_reader.h"

// What one reader needs for one directory, in one block of its own.
constexpr std::size_t ahead_most_children = 1024;
struct AheadWork {
    DirReader reader;
    AheadChild children[ahead_most_children];
    std::size_t count;
    char names[32768];
    char path[4096];
};

enum AheadReadResult : int {
    ahead_read_done = 0,        // read, or not readable now: nothing more to do with it
    ahead_read_out_of_fds = 1,  // no descriptor left: the read-ahead must give its own back
    ahead_read_unsupported = 2, // the host cannot open beneath without links (no openat2)
};

// Reads the directory at work->path (relative to anchor_fd, "" for the anchor itself) and
// leaves its subdirectories in work->children, sorted, as many as fit; entries whose type
// the directory does not tell are left out.
AheadReadResult ahead_read_directory(int anchor_fd, AheadWork *work);
