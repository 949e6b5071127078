// The self-integrity check: the digest kept in the program's own .kv_seal section must
// match its loaded segments as they are in the file. Read through /proc/self/exe, since
// word 0 need not be a path at all; the segments that are never written are hashed where
// they are loaded, the file's own pages, which spares copying most of the file out.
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

// AddressSanitizer poisons the gaps it leaves between globals, so an instrumented program
// reads all of itself from the file rather than hash its own loaded bytes.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool hash_loaded_bytes = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool hash_loaded_bytes = false;
#else
constexpr bool hash_loaded_bytes = true;
#endif
#else
constexpr bool hash_loaded_bytes = true;
#endif

int check_open_file(int handle) {
    SealElf elf;
    std::uint64_t image = 0;
    if (seal_read_elf(handle, &elf) != 0 || seal_image_address(elf, &image) != 0) {
        return -1;
    }
    const std::uint64_t address = image + (reinterpret_cast<std::uintptr_t>(kv_program_seal) -
                                           reinterpret_cast<std::uintptr_t>(&__ehdr_start));
    const SealImage running = {reinterpret_cast<const unsigned char *>(&__ehdr_start), image};
    return seal_verify_elf_file(handle, elf, address, hash_loaded_bytes ? &running : nullptr);
}

} // namespace

int seal_verify_elf_file(int handle, const SealElf &elf, std::uint64_t seal_address,
                         const SealImage *image) {
    std::uint64_t offset = 0;
    unsigned char stored[seal_digest_size];
    unsigned char digest[seal_digest_size];
    if (seal_file_offset_of_address(elf, seal_address, seal_digest_size, &offset) != 0 ||
        seal_read_at(handle, stored, sizeof stored, offset) != 0 ||
        seal_digest_of_file(handle, elf, offset, image, digest) != 0) {
        return -1;
    }
    return std::memcmp(digest, stored, seal_digest_size) == 0 ? 0 : -1;
}

int seal_verify_file(int handle, std::uint64_t seal_address) {
    SealElf elf;
    return seal_read_elf(handle, &elf) == 0
               ? seal_verify_elf_file(handle, elf, seal_address, nullptr)
               : -1;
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
