// The seal of a PE file: a digest over its headers and sections as stored, with the
// checksum, the certificate directory's entry and the digest counted as zeros.
#include "platform/windows/seal/pe_layout.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/seal.h"
#include "platform/windows/seal/pe_digest.h"

namespace {

// Binary mode keeps line ends and the 1A byte as stored, without which offsets and digest would be
// wrong. A file that cannot be opened gives an empty vector.
std::vector<unsigned char> read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string &path, const std::vector<unsigned char> &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Whether the file's stored digest is the digest of its bytes.
bool seal_holds(const std::vector<unsigned char> &file) {
    // The order of the three steps matters: the digest needs the layout's offsets, and the
    // comparison needs both. A failure in any of them counts as a seal that does not hold.
    PeSealLayout layout{};
    unsigned char digest[pe_seal_digest_size];
    return pe_seal_layout(file.data(), file.size(), &layout) == 0 &&
           pe_seal_digest(file.data(), layout, digest) == 0 &&
           std::memcmp(digest, file.data() + layout.seal_offset, sizeof digest) == 0;
}

// Works on a copy of the test program, since Windows does not let a running program's file be
// written. The process id in the copy's name keeps test runs side by side from sharing it.
class PeSeal : public testing::Test {
  protected:
    void SetUp() override {
        char self[MAX_PATH];
        const DWORD got = GetModuleFileNameA(nullptr, self, MAX_PATH);
        ASSERT_GT(got, 0u);
        char temp[MAX_PATH];
        ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
        copy = std::string(temp) + "kv_seal_" + std::to_string(GetCurrentProcessId()) + ".exe";
        write_file(copy, read_file(std::string(self, got)));
        ASSERT_EQ(seal_program_file(copy.c_str()), 0);
        sealed = read_file(copy);
        ASSERT_EQ(pe_seal_layout(sealed.data(), sealed.size(), &layout), 0);
    }
    void TearDown() override { DeleteFileA(copy.c_str()); }

    std::string copy;
    std::vector<unsigned char> sealed;
    PeSealLayout layout{};
};

// Only the copy was sealed, so the running program still has no valid digest.
TEST_F(PeSeal, TheUnsealedProgramIsRefused) {
    EXPECT_EQ(dos_check_program_seal(), -1);
}

TEST_F(PeSeal, ASealedFileHoldsAndSealingAgainWritesTheSameDigest) {
    EXPECT_TRUE(seal_holds(sealed));
    // The stored digest counts as zeros when a new one is made, so the first sealing does not
    // change the outcome of the second, and the whole file stays the same.
    ASSERT_EQ(seal_program_file(copy.c_str()), 0);
    EXPECT_EQ(read_file(copy), sealed);
}

TEST_F(PeSeal, AnyByteOfASectionOrTheHeadersBreaksIt) {
    // A byte in the middle of each section, and one of the headers.
    for (int s = 0; s < layout.span_count; ++s) {
        std::vector<unsigned char> altered = sealed;
        // The middle of the span: offset 0x400 and size 0x200 give 0x500. If that falls in the
        // digest's own bytes the span is passed over, because those are counted as zeros and have
        // a test of their own.
        const std::uint64_t at = layout.spans[s].offset + layout.spans[s].size / 2;
        if (at >= layout.seal_offset && at < layout.seal_offset + pe_seal_digest_size) {
            continue;
        }
        altered[at] ^= 0x01;
        EXPECT_FALSE(seal_holds(altered)) << "span " << s << " at " << at;
    }
}

TEST_F(PeSeal, TheChecksumAndTheCertificateEntryAreNotSealed) {
    std::vector<unsigned char> altered = sealed;
    altered[layout.checksum_offset] ^= 0x5A;
    // The entry is two 32-bit numbers, lowest byte first, so 3 and 7 are the top bytes of the
    // address and the size. Signing a program fills in this entry and the checksum, which must not
    // break a seal made before.
    altered[layout.certificate_entry + 3] ^= 0x11;
    altered[layout.certificate_entry + 7] ^= 0x22;
    EXPECT_TRUE(seal_holds(altered));
}

TEST_F(PeSeal, ADigestAlteredIsRefused) {
    std::vector<unsigned char> altered = sealed;
    altered[layout.seal_offset + 31] ^= 0x80;
    EXPECT_FALSE(seal_holds(altered));
}

TEST(PeSealLayout, WhatIsNoSealedPeFileHasNoLayout) {
    PeSealLayout layout{};
    // Begins with MZ like a real program, so the first two bytes alone must not be enough.
    const unsigned char text[] = "MZ this is no program at all, only some text of its own";
    EXPECT_EQ(pe_seal_layout(text, sizeof text, &layout), -1);
    char self[MAX_PATH];
    const DWORD got = GetModuleFileNameA(nullptr, self, MAX_PATH);
    const std::vector<unsigned char> file = read_file(std::string(self, got));
    ASSERT_EQ(pe_seal_layout(file.data(), file.size(), &layout), 0);
    // Cut short, the sections' bytes lie outside the file.
    EXPECT_EQ(pe_seal_layout(file.data(), layout.spans[layout.span_count - 1].offset, &layout), -1);
}

} // namespace
