// The name memo: what directory listings learned of names, the host path (relative to the
// drive's root) of each unambiguous subdirectory listed, by its full DOS path. Find first
// fills it from each listing (memo_remember_listing) and resolution takes from it
// (resolve_directory): a walk resolves each subdirectory it queued straight after listing
// its parent, so reaching it costs one confined open instead of reading every directory
// above it again, and deep walks stay linear. Resolution trusts an entry only when the open reaches
// the very directory listed. Bounded in memory; an entry is dropped once used, as a walk lists each
// directory once.
#pragma once

#include <cstddef>
#include <sys/types.h>

struct MemoHit {
    dev_t device;
    ino_t inode;
};

// Remembers dos_path -> host_path (copied); nothing happens when the memo is full.
void memo_remember(const char *dos_path, const char *host_path, std::size_t host_length,
                   dev_t device, ino_t inode);

// Forgets everything remembered (the test build's reset).
void memo_forget();

// Takes out the host path remembered for dos_path into out (size bytes): 1 with hit set,
// 0 when nothing (or nothing that fits) is remembered.
int memo_take(const char *dos_path, char *out, std::size_t size, MemoHit *hit);
