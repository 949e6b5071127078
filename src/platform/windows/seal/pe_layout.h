// The seal of kv-zapr.exe: a SHA-256 digest kept in the PE file's .kv_seal section, over the
// file's headers and every section's bytes as they are stored (the loaded image is not
// what is stored: address randomisation relocates it), with the header's checksum, the
// certificate directory's entry and the digest itself counted as zeros, so that a
// signature added or a checksum set keeps the seal while any byte of code or data breaks
// it. The seal is written after strip. No host call here: the sealing tool runs this on
// the build machine, the program on Windows.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t pe_seal_digest_size = 32;

// A stretch of the file that the digest covers.
struct PeSpan {
    std::uint64_t offset;
    std::uint64_t size;
};

constexpr int pe_most_sections = 96;

struct PeSealLayout {
    PeSpan spans[pe_most_sections + 1]; // the headers, then each section's stored bytes
    int span_count;
    std::uint64_t checksum_offset;    // 4 bytes
    std::uint64_t certificate_entry;  // 8 bytes: the certificate directory's entry
    std::uint64_t seal_offset;        // pe_seal_digest_size bytes
};

// Reads the layout of the PE file whose first `size` bytes are `file`: 0, or -1 when it is
// no 64-bit PE file with a .kv_seal section of the digest's size, or a stretch lies
// outside the file.
int pe_seal_layout(const unsigned char *file, std::size_t size, PeSealLayout *out);

// Hands the digest's input to feed, part by part, in order: the spans' bytes with the
// three stretches that count as zeros given as zeros.
using PeSealFeed = void (*)(void *digest, const unsigned char *bytes, std::size_t length);
void pe_seal_feed(const unsigned char *file, const PeSealLayout &layout, PeSealFeed feed,
                  void *digest);
