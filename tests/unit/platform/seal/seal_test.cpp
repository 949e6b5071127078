// The seal's verification on a sealed file: a copy of this test executable, which holds
// the seal's section too, sealed as the build seals the program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <nettle/sha2.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/seal.h"
#include "platform/seal/seal_digest.h"
#include "platform/seal/seal_elf.h"

namespace {

// Seals a copy of the running test executable in a temporary directory and checks that
// verification accepts it untouched and refuses it once a byte is changed. SetUp leaves the copy
// open for reading and writing, with the seal's address and file offset at hand, and each test
// gets a fresh copy, so damage need not be undone at its end. verify() checks the file alone;
// verify_running() checks it together with an image in memory. lay_out_image() has to run before
// verify_running() and first_segment(), since it fills the ELF data both use. expected_seal()
// works the digest out separately, from the file's bytes.
class SealedCopy : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/kv_unit_seal_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        const std::string path = dir + "/sealed";
        // The tests write into the file, and Linux refuses to open a running executable for
        // writing, so they work on a copy.
        std::filesystem::copy_file("/proc/self/exe", path);
        ASSERT_EQ(seal_program_file(path.c_str()), 0);
        handle = open(path.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(handle, 0);
        ASSERT_EQ(seal_find_section(handle, &seal_address, &seal_offset), 0);
    }
    // GoogleTest runs this even after a fatal failure in SetUp, when the handle may still be -1.
    // The error_code form of remove_all reports a failed cleanup there instead of throwing.
    void TearDown() override {
        if (handle >= 0) {
            close(handle);
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // Inverts the lowest bit, so a second call with the same offset puts the byte back. pread and
    // pwrite leave the handle's file position alone.
    void flip_byte(std::uint64_t offset) {
        unsigned char byte = 0;
        ASSERT_EQ(pread(handle, &byte, 1, static_cast<off_t>(offset)), 1);
        byte ^= 0x01;
        ASSERT_EQ(pwrite(handle, &byte, 1, static_cast<off_t>(offset)), 1);
    }
    int verify() const { return seal_verify_file(handle, seal_address); }

    // Gives the first loaded segment that has file bytes and meets the condition, or null. The
    // result points into loaded_elf, so it holds only until that is filled again.
    const Elf64_Phdr *first_segment(bool (*wanted)(const Elf64_Phdr &)) const {
        for (int i = 0; i < loaded_elf.segment_count; ++i) {
            if (loaded_elf.segments[i].p_type == PT_LOAD && loaded_elf.segments[i].p_filesz > 0 &&
                wanted(loaded_elf.segments[i])) {
                return &loaded_elf.segments[i];
            }
        }
        return nullptr;
    }

    // The file's loaded segments laid out at their link addresses, as if it ran.
    void lay_out_image() {
        ASSERT_EQ(seal_read_elf(handle, &loaded_elf), 0);
        ASSERT_EQ(seal_image_address(loaded_elf, &image_address), 0);
        // The first pass finds the furthest end of file bytes, the second copies them in. With an
        // image address of 0 and segments of 0x500 bytes at 0 and 0x200 bytes at 0x1000, end
        // becomes 0x1200, and the gap from 0x500 up to 0x1000 stays zero.
        std::uint64_t end = image_address;
        for (int i = 0; i < loaded_elf.segment_count; ++i) {
            if (loaded_elf.segments[i].p_type == PT_LOAD) {
                end =
                    std::max(end, loaded_elf.segments[i].p_vaddr + loaded_elf.segments[i].p_filesz);
            }
        }
        image.assign(end - image_address, 0);
        for (int i = 0; i < loaded_elf.segment_count; ++i) {
            const Elf64_Phdr &segment = loaded_elf.segments[i];
            if (segment.p_type == PT_LOAD) {
                ASSERT_EQ(pread(handle, image.data() + (segment.p_vaddr - image_address),
                                segment.p_filesz, static_cast<off_t>(segment.p_offset)),
                          static_cast<ssize_t>(segment.p_filesz));
            }
        }
    }
    int verify_running() const {
        // Only a pointer to the image is passed, so a byte changed in the vector is what the next
        // call sees.
        const SealImage running = {image.data(), image_address};
        return seal_verify_elf_file(handle, loaded_elf, seal_address, &running);
    }

    std::string dir;
    int handle = -1;
    // Two views of one place: the address is what the verifier is given, the offset is where the
    // digest's bytes stand in the file.
    std::uint64_t seal_address = 0;
    std::uint64_t seal_offset = 0;
    SealElf loaded_elf;
    std::vector<unsigned char> image;
    // The link address of image[0]; subtracting it from a segment's p_vaddr gives the index into
    // image.
    std::uint64_t image_address = 0;
};

bool is_code(const Elf64_Phdr &segment) {
    return (segment.p_flags & PF_X) != 0;
}
bool is_writable(const Elf64_Phdr &segment) {
    return (segment.p_flags & PF_W) != 0;
}

// The seal as anyone can check it: Nettle's sha256 over the loaded segments' file bytes,
// one after the other in the order of the program headers, with the section headers'
// fields of the ELF header and the digest itself as zeros.
std::vector<unsigned char> expected_seal(std::vector<unsigned char> file, std::uint64_t seal_at) {
    Elf64_Ehdr header;
    std::memcpy(&header, file.data(), sizeof header);
    std::memset(file.data() + offsetof(Elf64_Ehdr, e_shoff), 0, sizeof header.e_shoff);
    // Clears from e_shentsize to the end of the header: e_shentsize, e_shnum and e_shstrndx, two
    // bytes each, so 6 bytes from offset 58 of 64. The vector came by value, so the caller's bytes
    // stay as they were.
    std::memset(file.data() + offsetof(Elf64_Ehdr, e_shentsize), 0,
                sizeof header - offsetof(Elf64_Ehdr, e_shentsize));
    // A digest cannot cover its own value, so its place counts as zeros.
    std::memset(file.data() + seal_at, 0, seal_digest_size);
    sha256_ctx context;
    sha256_init(&context);
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        // Steps by the entry size the header states, and copies each entry out because the bytes
        // need not be aligned for the struct.
        std::memcpy(&segment, file.data() + header.e_phoff + i * header.e_phentsize,
                    sizeof segment);
        if (segment.p_type == PT_LOAD) {
            sha256_update(&context, segment.p_filesz, file.data() + segment.p_offset);
        }
    }
    std::vector<unsigned char> digest(SHA256_DIGEST_SIZE);
    sha256_digest(&context, SHA256_DIGEST_SIZE, digest.data());
    return digest;
}

TEST_F(SealedCopy, TheSealIsNettlesSha256OfTheLoadedSegments) {
    std::ifstream in(dir + "/sealed", std::ios::binary);
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    // Keeps the iterators below inside the file's bytes.
    ASSERT_GT(file.size(), seal_offset + seal_digest_size);
    const std::vector<unsigned char> stored(file.begin() + static_cast<long>(seal_offset),
                                            file.begin() +
                                                static_cast<long>(seal_offset + seal_digest_size));
    EXPECT_EQ(stored, expected_seal(file, seal_offset));
    EXPECT_NE(stored, std::vector<unsigned char>(seal_digest_size, 0));
}

TEST_F(SealedCopy, ADigestDifferingInAnyOneByteIsRefused) {
    // Shows that the untouched copy passes, so the refusals below come from the flipped byte. Each
    // round restores its byte, leaving one wrong digest byte at a time.
    ASSERT_EQ(verify(), 0);
    for (std::uint64_t i = 0; i < seal_digest_size; ++i) {
        flip_byte(seal_offset + i);
        EXPECT_EQ(verify(), -1) << "digest byte " << i;
        flip_byte(seal_offset + i);
    }
    EXPECT_EQ(verify(), 0);
}

TEST_F(SealedCopy, OneLoadedByteChangedIsRefused) {
    // A local ELF record is read because lay_out_image() is not called here and loaded_elf is
    // still unfilled.
    SealElf elf;
    ASSERT_EQ(seal_read_elf(handle, &elf), 0);
    const Elf64_Phdr *code = nullptr;
    for (int i = 0; i < elf.segment_count && code == nullptr; ++i) {
        if (elf.segments[i].p_type == PT_LOAD && (elf.segments[i].p_flags & PF_X) != 0) {
            code = &elf.segments[i];
        }
    }
    ASSERT_NE(code, nullptr);
    flip_byte(code->p_offset + code->p_filesz / 2);
    EXPECT_EQ(verify(), -1);
}

TEST_F(SealedCopy, RunningImageHoldsTheReadOnlySegmentsAndTheFileTheWritableOnes) {
    lay_out_image();
    ASSERT_EQ(verify_running(), 0);

    // A read-only byte changed where it is loaded is seen there.
    const Elf64_Phdr *code = first_segment(is_code);
    ASSERT_NE(code, nullptr);
    // Changes memory only. For a segment at 0x1000 with 0x200 file bytes and an image address of
    // 0, this is image[0x1100].
    unsigned char &loaded = image[code->p_vaddr + code->p_filesz / 2 - image_address];
    loaded ^= 0x01;
    EXPECT_EQ(verify_running(), -1);
    loaded ^= 0x01;
    // With the byte back in place the check passes again, so the last refusal is owed to the
    // writable segment alone.
    ASSERT_EQ(verify_running(), 0);

    // A writable segment is read from the file, whatever its loaded copy holds.
    const Elf64_Phdr *data = first_segment(is_writable);
    ASSERT_NE(data, nullptr);
    // Now the file changes and the image keeps the old byte; a check that took this segment from
    // memory would still pass.
    flip_byte(data->p_offset + data->p_filesz / 2);
    EXPECT_EQ(verify_running(), -1);
}

} // namespace
