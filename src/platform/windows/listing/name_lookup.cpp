/*
 * Finds the one directory entry that bears a given DOS name. The lookup hands a Lookup record to
 * the directory reader, whose callback works out each entry's DOS name, counts the matches and
 * keeps the latest; the count then decides between success, not found and ambiguous.
 */
#include "platform/windows/listing/name_lookup.h"
#include "platform/dos.h"
#include "platform/windows/listing/entry_name.h"
#include "platform/windows/resolve/host_files.h"

#include <cstring>

namespace {

struct Lookup {
    const char *dos_name;
    wchar_t *name;
    std::size_t length;
    int matches;
};

bool compare_entry(const HostEntry &entry, void *context) {
    auto *lookup = static_cast<Lookup *>(context);
    char bytes[host_name_room * 3];
    const long length = entry_host_bytes(entry.name, entry.name_length, bytes, sizeof bytes);
    // An entry longer than the caller's buffer is passed over uncounted, which keeps the copy
    // below within name.
    if (length < 0 || entry.name_length > host_name_room) {
        return true;
    }
    char dos_name[dos_name_room];
    entry_dos_name(bytes, static_cast<std::size_t>(length), entry.short_name, entry.short_length,
                   dos_name);
    if (std::strcmp(dos_name, lookup->dos_name) == 0) {
        ++lookup->matches;
        std::memcpy(lookup->name, entry.name, entry.name_length * sizeof(wchar_t));
        lookup->length = entry.name_length;
    }
    // Goes on even after a match, since only a full pass can reveal a second bearer.
    return true;
}

} // namespace

int lookup_dos_name(HANDLE dir, const char *dos_name, wchar_t name[host_name_room],
                    std::size_t *length) {
    Lookup lookup{dos_name, name, 0, 0};
    if (read_directory(dir, compare_entry, &lookup) != 0) {
        return -1;
    }
    if (lookup.matches != 1) {
        dos_errno = lookup.matches == 0 ? dos_file_not_found : dos_ambiguous_name;
        return -1;
    }
    *length = lookup.length;
    return 0;
}
