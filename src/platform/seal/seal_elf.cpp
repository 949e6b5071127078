/*
 * Loads an ELF file's header and then its program headers into one fixed-size struct, reading at
 * explicit offsets so that the handle's own position is neither used nor moved.
 */
#include "platform/seal/seal_elf.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unistd.h>

int seal_read_at(int handle, void *buffer, std::size_t size, std::uint64_t offset) {
    auto *bytes = static_cast<unsigned char *>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = pread(handle, bytes + done, size - done,
                                  static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // End of file counts as failure, so a range running past it gives -1, though the buffer
        // may already hold its first bytes.
        if (got <= 0) {
            return -1;
        }
        done += static_cast<std::size_t>(got);
    }
    return 0;
}

namespace {

constexpr unsigned char host_data_order =
    std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;

bool header_is_hosts(const Elf64_Ehdr &header) {
    // The entry size must match for the table to be read straight into an array, and the count's
    // upper limit keeps that read inside `segments`.
    return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
           header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_ident[EI_DATA] == host_data_order &&
           header.e_phentsize == sizeof(Elf64_Phdr) && header.e_phnum > 0 &&
           header.e_phnum <= seal_most_segments;
}

} // namespace

int seal_read_elf(int handle, SealElf *elf) {
    if (seal_read_at(handle, &elf->header, sizeof elf->header, 0) != 0 ||
        !header_is_hosts(elf->header)) {
        return -1;
    }
    // Set before the table is read, so after a -1 the struct must not be used.
    elf->segment_count = elf->header.e_phnum;
    return seal_read_at(handle, elf->segments, sizeof(Elf64_Phdr) * elf->segment_count,
                        elf->header.e_phoff);
}
