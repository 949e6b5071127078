// The self-integrity check: the digest kept in the program's own .kv_seal section must
// match its loaded segments as they are in the file. Read through /proc/self/exe, since
// word 0 need not be a path at all.
#include "platform/dos.h"
#include "platform/seal/seal_digest.h"
#include "platform/seal/seal_elf.h"

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// The linker's symbol at the loaded ELF header: with the seal's own address it gives the
// seal's link address, whatever the image was loaded at.
extern "C" const Elf64_Ehdr __ehdr_start __attribute__((visibility("hidden")));

// Reserved at link time as zeros, so an unsealed file is refused; the build writes the
// digest into the file after linking.
extern const unsigned char kv_program_seal[seal_digest_size];
[[gnu::section(".kv_seal"), gnu::used]] const unsigned char kv_program_seal[seal_digest_size] = {};

namespace {

int check_open_file(int handle) {
    SealElf elf;
    std::uint64_t image = 0;
    if (seal_read_elf(handle, &elf) != 0 || seal_image_address(elf, &image) != 0) {
        return -1;
    }
    const std::uint64_t address = image + (reinterpret_cast<std::uintptr_t>(kv_program_seal) -
                                           reinterpret_cast<std::uintptr_t>(&__ehdr_start));
    return seal_verify_elf_file(handle, elf, address);
}

} // namespace

int seal_verify_elf_file(int handle, const SealElf &elf, std::uint64_t seal_address) {
    std::uint64_t offset = 0;
    unsigned char stored[seal_digest_size];
    unsigned char digest[seal_digest_size];
    if (seal_file_offset_of_address(elf, seal_address, seal_digest_size, &offset) != 0 ||
        seal_read_at(handle, stored, sizeof stored, offset) != 0 ||
        seal_digest_of_file(handle, elf, offset, digest) != 0) {
        return -1;
    }
    return std::memcmp(digest, stored, seal_digest_size) == 0 ? 0 : -1;
}

int seal_verify_file(int handle, std::uint64_t seal_address) {
    SealElf elf;
    return seal_read_elf(handle, &elf) == 0 ? seal_verify_elf_file(handle, elf, seal_address) : -1;
}

int dos_check_program_seal() {
    const int handle = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (handle < 0) {
        return -1;
    }
    const int result = check_open_file(handle);
    close(handle);
    return result;
}
