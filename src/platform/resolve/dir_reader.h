// Reading a directory's entries with getdents64 on a descriptor already held: no second
// open, no stream around it. The entries come in the host's order, "." and ".." included.
#pragma once

#include <cstddef>
#include <cstdint>

struct DirEntry {
    const char *name; // NUL-terminated, valid until the next dir_reader_next
    std::size_t length; // of name
    std::uint64_t inode;
    unsigned char type; // the host's DT_ value; DT_UNKNOWN when the file system does not say
};

struct DirReader {
    int fd;
    long filled;
    long at;
    alignas(8) char buffer[32768];
};

// Whether a host name (NUL-terminated) is "." or "..", the entries every directory holds.
inline bool is_dot_entry(const char *name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Where the descriptor's offset stands: a directory opened and not yet read is at its
// start, and needs no rewinding.
enum DirOffset { dir_offset_at_start, dir_offset_unknown };

// The platform's one reader: every reading of a directory runs to its end, or is given up,
// before the next begins, so one buffer serves them all. Null when there is no memory for
// it.
DirReader *dir_reader_shared();

// Starts reading at the directory's first entry, rewinding the descriptor unless its offset
// is known to be there: 0, or -1 when it cannot.
int dir_reader_start(DirReader *reader, int fd, DirOffset offset);

// The next entry: 1 with entry set, 0 at the end, -1 when the directory cannot be read.
int dir_reader_next(DirReader *reader, DirEntry *entry);
