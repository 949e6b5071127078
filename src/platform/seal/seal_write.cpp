// Sealing a linked executable: the digest of its loaded segments into its .kv_seal section.
#include "platform/seal.h"
#include "platform/seal/seal_digest.h"

#include "platform/seal/seal_elf.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

int write_at(int handle, const void *buffer, std::size_t size, std::uint64_t offset) {
    return pwrite(handle, buffer, size, static_cast<off_t>(offset)) ==
                   static_cast<ssize_t>(size)
               ? 0
               : -1;
}

// The check at start finds its seal through the loaded address; the section must lie
// where that address leads.
int seal_open_file(int handle) {
    std::uint64_t address = 0;
    std::uint64_t offset = 0;
    std::uint64_t loaded_at = 0;
    unsigned char digest[seal_digest_size];
    SealElf elf;
    if (seal_find_section(handle, &address, &offset) != 0 || seal_read_elf(handle, &elf) != 0 ||
        seal_file_offset_of_address(elf, address, seal_digest_size, &loaded_at) != 0 ||
        loaded_at != offset || seal_digest_of_file(handle, elf, offset, nullptr, digest) != 0) {
        return -1;
    }
    return write_at(handle, digest, sizeof digest, offset);
}

} // namespace

int seal_program_file(const char *path) {
    const int handle = open(path, O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (handle < 0) {
        return -1;
    }
    const int result = seal_open_file(handle);
    return close(handle) == 0 ? result : -1;
}
