// The digest over the loaded segments, and where a loaded address lies in the file.
#include "platform/seal/seal_digest.h"

#include "platform/seal/seal_elf.h"
#include "platform/seal/seal_hash.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

static_assert(seal_hash_size == seal_digest_size);

namespace {

// A range of file offsets, end excluded, that counts as zeros.
struct Blank {
    std::uint64_t start;
    std::uint64_t end;
};

constexpr int blank_count = 3;

void fill_blanks(std::uint64_t seal_offset, Blank blanks[blank_count]) {
    // e_shoff, then e_shentsize, e_shnum and e_shstrndx, which close the header.
    blanks[0] = {offsetof(Elf64_Ehdr, e_shoff), offsetof(Elf64_Ehdr, e_shoff) + sizeof(Elf64_Off)};
    blanks[1] = {offsetof(Elf64_Ehdr, e_shentsize), sizeof(Elf64_Ehdr)};
    blanks[2] = {seal_offset, seal_offset + seal_digest_size};
}

void blank_out(unsigned char *block, std::uint64_t at, std::size_t length, const Blank &blank) {
    const std::uint64_t start = std::max(at, blank.start);
    const std::uint64_t end = std::min(at + length, blank.end);
    if (start < end) {
        std::memset(block + (start - at), 0, end - start);
    }
}

// Read in small blocks on the stack: a large static buffer would cost the check a fresh
// page fault for each of its pages at every start.
constexpr std::size_t read_block_size = 8192;

int digest_segment_from_file(int handle, const Elf64_Phdr &segment, const Blank blanks[blank_count],
                             SealHash *hash) {
    unsigned char block[read_block_size];
    std::uint64_t done = 0;
    while (done < segment.p_filesz) {
        const std::uint64_t left = segment.p_filesz - done;
        const std::size_t want = left < sizeof block ? left : sizeof block;
        const std::uint64_t at = segment.p_offset + done;
        if (seal_read_at(handle, block, want, at) != 0) {
            return -1;
        }
        for (int i = 0; i < blank_count; ++i) {
            blank_out(block, at, want, blanks[i]);
        }
        seal_hash_add(hash, block, want);
        done += want;
    }
    return 0;
}

// The segment's bytes where they are loaded, at `bytes`, the blanks' bytes as zeros.
void digest_loaded_segment(const unsigned char *bytes, const Elf64_Phdr &segment,
                           const Blank blanks[blank_count], SealHash *hash) {
    static const unsigned char zeros[seal_digest_size] = {};
    const std::uint64_t end = segment.p_offset + segment.p_filesz;
    std::uint64_t at = segment.p_offset;
    while (at < end) {
        // The blank nearest ahead that reaches past `at`; blanks may overlap.
        std::uint64_t blank_start = end;
        std::uint64_t blank_end = end;
        for (int i = 0; i < blank_count; ++i) {
            if (blanks[i].end > at && blanks[i].start < blank_start) {
                blank_start = std::max(blanks[i].start, at);
                blank_end = std::min(blanks[i].end, end);
            }
        }
        seal_hash_add(hash, bytes + (at - segment.p_offset), blank_start - at);
        for (at = blank_start; at < blank_end;) {
            const std::size_t zero_count = std::min<std::uint64_t>(blank_end - at, sizeof zeros);
            seal_hash_add(hash, zeros, zero_count);
            at += zero_count;
        }
    }
}

// Where the running image holds the segment as it is in the file: only a segment that is
// never written, lies above the image's first byte and is loaded whole.
const unsigned char *loaded_bytes(const SealImage *image, const Elf64_Phdr &segment) {
    if (image == nullptr || (segment.p_flags & PF_W) != 0 || segment.p_vaddr < image->address ||
        segment.p_filesz > segment.p_memsz) {
        return nullptr;
    }
    return image->first_byte + (segment.p_vaddr - image->address);
}

} // namespace

int seal_digest_of_file(int handle, const SealElf &elf, std::uint64_t seal_offset,
                        const SealImage *image, unsigned char digest[seal_digest_size]) {
    Blank blanks[blank_count];
    fill_blanks(seal_offset, blanks);
    SealHash hash;
    seal_hash_start(&hash);
    for (int i = 0; i < elf.segment_count; ++i) {
        const Elf64_Phdr &segment = elf.segments[i];
        if (segment.p_type != PT_LOAD) {
            continue;
        }
        if (const unsigned char *bytes = loaded_bytes(image, segment)) {
            digest_loaded_segment(bytes, segment, blanks, &hash);
        } else if (digest_segment_from_file(handle, segment, blanks, &hash) != 0) {
            return -1;
        }
    }
    seal_hash_finish(&hash, digest);
    return 0;
}

int seal_file_offset_of_address(const SealElf &elf, std::uint64_t address, std::uint64_t size,
                                std::uint64_t *offset) {
    for (int i = 0; i < elf.segment_count; ++i) {
        const Elf64_Phdr &segment = elf.segments[i];
        if (segment.p_type == PT_LOAD && address >= segment.p_vaddr &&
            address - segment.p_vaddr <= segment.p_filesz &&
            size <= segment.p_filesz - (address - segment.p_vaddr)) {
            *offset = segment.p_offset + (address - segment.p_vaddr);
            return 0;
        }
    }
    return -1;
}

int seal_image_address(const SealElf &elf, std::uint64_t *address) {
    for (int i = 0; i < elf.segment_count; ++i) {
        if (elf.segments[i].p_type == PT_LOAD && elf.segments[i].p_offset == 0) {
            *address = elf.segments[i].p_vaddr;
            return 0;
        }
    }
    return -1;
}
