// The seal of the kv-zapr executable: the SHA-256 (seal_hash.h), kept in an allocated
// section of its own (.kv_seal), of the contents of every loaded segment as they are in
// the file, one after the other in the order of the program headers. The digest's own
// bytes, and the ELF header's fields that describe the section headers, count as zeros:
// strip and debug links rewrite only what is never loaded, and those fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/seal/seal_elf.h"

constexpr std::size_t seal_digest_size = 32;
constexpr char seal_section_name[] = ".kv_seal";

// The running image of the file checked: its first byte (the ELF header) as loaded, and
// that byte's link address.
struct SealImage {
    const unsigned char *first_byte;
    std::uint64_t address;
};

// The digest of the ELF file open on `handle`, whose headers `elf` holds (seal_read_elf),
// with the seal_digest_size bytes at file offset `seal_offset` counted as zeros; 0, or -1
// when the file cannot be read. With the file's running `image`, the segments that are
// never written are hashed where they are loaded, which are the file's bytes, mapped from
// it; the others are read from the file, since relocation changes them once loaded.
int seal_digest_of_file(int handle, const SealElf &elf, std::uint64_t seal_offset,
                        const SealImage *image, unsigned char digest[seal_digest_size]);

// The file offset of the loaded bytes at link address `address`, `size` of them, in the
// ELF file whose headers `elf` holds; 0, or -1 when no loaded segment holds them.
int seal_file_offset_of_address(const SealElf &elf, std::uint64_t address, std::uint64_t size,
                                std::uint64_t *offset);

// The link address of the file's first byte (its ELF header) as loaded; 0 or -1.
int seal_image_address(const SealElf &elf, std::uint64_t *address);

// The link address and the file offset of the .kv_seal section, found through the
// section headers (which only the sealing tool reads); 0 or -1.
int seal_find_section(int handle, std::uint64_t *address, std::uint64_t *offset);

// Whether the ELF file open on `handle` holds, in the loaded bytes at link address
// `seal_address`, the digest of its own loaded segments: 0 when it does, -1 when it does
// not or cannot be read.
int seal_verify_file(int handle, std::uint64_t seal_address);

// The same, for a file whose headers `elf` already holds and, unless null, whose running
// `image` holds the segments that are never written (seal_digest_of_file).
int seal_verify_elf_file(int handle, const SealElf &elf, std::uint64_t seal_address,
                         const SealImage *image);
