// The text of the handover (handover.h): "DOS path|directory's device|directory's inode|
// alone|device|inode|kind|handle|status change|birth|size|host path". Numbers are decimal;
// the device and inode are the entry's own; the handle is "-" where none is trusted, else
// its type, ':' and its bytes in hex; a time is seconds, '.' and nine digits of
// nanoseconds, the birth "-" where the file system keeps none; the host path below the
// drive's root comes last, since a host name may hold '|'.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dos_offer.h"

struct HandedEntry {
    std::uint64_t dir_device;
    std::uint64_t dir_inode;
    std::uint64_t alone; // 1: the name was the only one of its kind, as the program saw
    DosFileIdentity file; // its link count is not handed over
};

enum HandoverReading : int {
    handover_absent = 0,    // no variable, or one for another path
    handover_taken = 1,     // one for this path, every field well formed
    handover_malformed = 2, // one for this path that cannot be read whole
};

// "DOSDELETE=" and the text for the entry host_name (name_length bytes, not terminated) in
// the directory at host_dir below the root, into out; false when it does not fit.
bool handover_write(const char *dos_path, const HandedEntry &entry, const char *host_dir,
                    const char *host_name, std::size_t name_length, char *out, std::size_t room);

// Reads the variable's text (null when unset) for full_path: what it says into out and
// *host_path (within text), when taken. It is for this path when it is the path alone or
// the path and '|'.
HandoverReading handover_read(const char *text, const char *full_path, HandedEntry *out,
                              const char **host_path);
