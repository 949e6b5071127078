// The seal's verification on a sealed file: a copy of this test executable, which holds
// the seal's section too, sealed as the build seals the program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/seal/seal_digest.h"
#include "platform/seal/seal_elf.h"

namespace {

class SealedCopy : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/kv_unit_seal_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        const std::string path = dir + "/sealed";
        std::filesystem::copy_file("/proc/self/exe", path);
        ASSERT_EQ(seal_program_file(path.c_str()), 0);
        handle = open(path.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(handle, 0);
        ASSERT_EQ(seal_find_section(handle, &seal_address, &seal_offset), 0);
    }
    void TearDown() override {
        if (handle >= 0) {
            close(handle);
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    void flip_byte(std::uint64_t offset) {
        unsigned char byte = 0;
        ASSERT_EQ(pread(handle, &byte, 1, static_cast<off_t>(offset)), 1);
        byte ^= 0x01;
        ASSERT_EQ(pwrite(handle, &byte, 1, static_cast<off_t>(offset)), 1);
    }
    int verify() const { return seal_verify_file(handle, seal_address); }

    std::string dir;
    int handle = -1;
    std::uint64_t seal_address = 0;
    std::uint64_t seal_offset = 0;
};

TEST_F(SealedCopy, ADigestDifferingInAnyOneByteIsRefused) {
    ASSERT_EQ(verify(), 0);
    for (std::uint64_t i = 0; i < seal_digest_size; ++i) {
        flip_byte(seal_offset + i);
        EXPECT_EQ(verify(), -1) << "digest byte " << i;
        flip_byte(seal_offset + i);
    }
    EXPECT_EQ(verify(), 0);
}

TEST_F(SealedCopy, OneLoadedByteChangedIsRefused) {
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

} // namespace
