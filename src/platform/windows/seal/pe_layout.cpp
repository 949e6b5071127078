/*
 * Works out from a PE file's headers which stretches the seal's digest covers, then hands them out
 * in a fixed order. pe_seal_layout checks the offsets against the file's size and fills the
 * layout. pe_seal_feed makes no bounds checks of its own, so it needs a layout for which
 * pe_seal_layout answered 0, and the same file bytes.
 */
#include "platform/windows/seal/pe_layout.h"

#include <cstring>

namespace {

constexpr std::uint16_t pe32_plus_magic = 0x20B;
constexpr std::size_t coff_header_size = 20;
constexpr std::size_t section_header_size = 40;
constexpr std::size_t checksum_in_optional = 64;
constexpr std::size_t headers_size_in_optional = 60;
constexpr std::size_t directory_count_in_optional = 108;
constexpr std::size_t directories_in_optional = 112;
constexpr std::size_t certificate_directory = 4;
// Fills the eight-byte name field exactly, with no terminator, so the whole field is compared.
constexpr char seal_section[8] = {'.', 'k', 'v', '_', 's', 'e', 'a', 'l'};

// Put together byte by byte, so neither the alignment of `at` nor the host's byte order matters.
std::uint32_t read_u32(const unsigned char *at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

std::uint16_t read_u16(const unsigned char *at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

// Subtracts instead of adding, so large values cannot wrap: in 100 bytes, offset 90 with length 20
// fails because 20 > 10.
bool within(std::uint64_t offset, std::uint64_t length, std::size_t size) {
    return offset <= size && length <= size - offset;
}

} // namespace

int pe_seal_layout(const unsigned char *file, std::size_t size, PeSealLayout *out) {
    // The DOS header takes 0x40 bytes, and its last four, at 0x3C, give the PE header's offset.
    if (size < 0x40 || file[0] != 'M' || file[1] != 'Z') {
        return -1;
    }
    const std::uint64_t pe = read_u32(file + 0x3C);
    if (!within(pe, 4 + coff_header_size, size) || std::memcmp(file + pe, "PE\0\0", 4) != 0) {
        return -1;
    }
    const unsigned char *coff = file + pe + 4;
    const int sections = read_u16(coff + 2);
    const std::uint64_t optional_size = read_u16(coff + 16);
    const std::uint64_t optional = pe + 4 + coff_header_size;
    // The order matters: the bounds are tested before the fields are read. The optional header
    // must reach past the certificate entry, so it needs at least 112 + 5 * 8 = 152 bytes.
    if (sections > pe_most_sections || optional_size < directories_in_optional ||
        !within(optional, optional_size, size) ||
        read_u16(file + optional) != pe32_plus_magic ||
        read_u32(file + optional + directory_count_in_optional) <= certificate_directory ||
        directories_in_optional + (certificate_directory + 1) * 8 > optional_size) {
        return -1;
    }
    const std::uint64_t table = optional + optional_size;
    const std::uint64_t headers = read_u32(file + optional + headers_size_in_optional);
    // The headers' size must take in the whole section table, so that the table is digested with
    // the first span.
    if (!within(table, static_cast<std::uint64_t>(sections) * section_header_size, size) ||
        !within(0, headers, size) || headers < table + sections * section_header_size) {
        return -1;
    }
    out->checksum_offset = optional + checksum_in_optional;
    out->certificate_entry = optional + directories_in_optional + certificate_directory * 8;
    out->spans[0] = {0, headers};
    out->span_count = 1;
    bool sealed = false;
    for (int i = 0; i < sections; ++i) {
        const unsigned char *section = file + table + static_cast<std::size_t>(i) * section_header_size;
        const PeSpan span = {read_u32(section + 20), read_u32(section + 16)};
        if (!within(span.offset, span.size, size)) {
            return -1;
        }
        if (std::memcmp(section, seal_section, sizeof seal_section) == 0) {
            // A second seal section would leave it unclear which digest counts, and a short one
            // could not hold it.
            if (sealed || span.size < pe_seal_digest_size) {
                return -1;
            }
            sealed = true;
            out->seal_offset = span.offset;
        }
        // A section with nothing stored adds no span. At most 96 are added after the headers,
        // which fits the array.
        if (span.size > 0) {
            out->spans[out->span_count++] = span;
        }
    }
    return sealed ? 0 : -1;
}

void pe_seal_feed(const unsigned char *file, const PeSealLayout &layout, PeSealFeed feed,
                  void *digest) {
    static const unsigned char zeros[pe_seal_digest_size] = {};
    const PeSpan as_zeros[] = {{layout.checksum_offset, 4},
                               {layout.certificate_entry, 8},
                               {layout.seal_offset, pe_seal_digest_size}};
    for (int s = 0; s < layout.span_count; ++s) {
        std::uint64_t at = layout.spans[s].offset;
        const std::uint64_t end = at + layout.spans[s].size;
        // With the PE header at 128 the checksum lies at 216 and the certificate entry at 296. The
        // first pass feeds bytes 0 to 215 and four zeros, the second bytes 220 to 295 and eight
        // zeros.
        while (at < end) {
            // The next stretch that counts as zeros at or after `at`, within this span.
            std::uint64_t next = end;
            std::uint64_t zero_length = 0;
            for (const PeSpan &zero : as_zeros) {
                // Stretches already passed are skipped, and next shrinks to the nearest one left,
                // whatever the array's order.
                if (zero.offset + zero.size > at && zero.offset < next) {
                    // A stretch that began before `at` counts only from `at` on.
                    next = zero.offset < at ? at : zero.offset;
                    zero_length = zero.offset + zero.size - next;
                }
            }
            if (next > at) {
                feed(digest, file + at, static_cast<std::size_t>(next - at));
                at = next;
            }
            if (zero_length > 0) {
                // Cut at the span's end. It never exceeds the zeros array, which is as long as the
                // longest of the three stretches.
                const std::uint64_t length = end - at < zero_length ? end - at : zero_length;
                feed(digest, zeros, static_cast<std::size_t>(length));
                at += length;
            }
        }
    }
}
