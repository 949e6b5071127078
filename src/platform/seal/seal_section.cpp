// Finding the .kv_seal section by its name, for the sealing tool. The program's own check
// never reads section headers: it knows its seal's address.
#include "platform/seal/seal_digest.h"

#include "platform/seal/seal_elf.h"

#include <cstring>

namespace {

// Bounds the search, which costs one read for each header and at most one more for its name.
constexpr int most_sections = 4096;

bool is_seal_section(int handle, const Elf64_Shdr &names, const Elf64_Shdr &section) {
    // Nine bytes, the ending zero included, so a longer name that merely starts with .kv_seal does
    // not match.
    char name[sizeof seal_section_name];
    return section.sh_name < names.sh_size &&
           seal_read_at(handle, name, sizeof name, names.sh_offset + section.sh_name) == 0 &&
           std::memcmp(name, seal_section_name, sizeof name) == 0 &&
           section.sh_type == SHT_PROGBITS && (section.sh_flags & SHF_ALLOC) != 0 &&
           section.sh_size >= seal_digest_size;
}

} // namespace

int seal_find_section(int handle, std::uint64_t *address, std::uint64_t *offset) {
    Elf64_Ehdr header;
    // A file with no section headers is refused here too: with e_shnum 0, no e_shstrndx is below
    // it.
    if (seal_read_at(handle, &header, sizeof header, 0) != 0 ||
        header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shnum > most_sections ||
        header.e_shstrndx >= header.e_shnum) {
        return -1;
    }
    Elf64_Shdr names;
    // The name table's header comes first, since a section gives its name only as an offset into
    // that table. With e_shoff 1000 and index 3 it lies at 1000 + 64 * 3 = 1192.
    if (seal_read_at(handle, &names, sizeof names,
                     header.e_shoff + sizeof(Elf64_Shdr) * header.e_shstrndx) != 0) {
        return -1;
    }
    for (int i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section;
        if (seal_read_at(handle, &section, sizeof section,
                         header.e_shoff + sizeof(Elf64_Shdr) * i) != 0) {
            return -1;
        }
        // The first match wins, and the outputs are written only here, so they stay untouched on
        // -1.
        if (is_seal_section(handle, names, section)) {
            *address = section.sh_addr;
            *offset = section.sh_offset;
            return 0;
        }
    }
    return -1;
}
