// Reading an ELF file's header and program headers for the seal; the host's own class and
// byte order only, since the file checked is always one this host runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <elf.h>

constexpr int seal_most_segments = 64;

struct SealElf {
    Elf64_Ehdr header;
    Elf64_Phdr segments[seal_most_segments];
    int segment_count;
};

// Reads the header and the program headers of the file open on `handle`; 0 or -1.
int seal_read_elf(int handle, SealElf *elf);

// Reads exactly `size` bytes at `offset`; 0 or -1.
int seal_read_at(int handle, void *buffer, std::size_t size, std::uint64_t offset);
