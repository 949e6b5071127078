/*
 * Reads a whole directory into one array of entries and one block of host name bytes, both handed
 * to the caller on success and freed together later. The dot entries go in first, then
 * read_directory calls add_entry for what it finds. Names are held as offsets while the blocks can
 * still move and become pointers once reading ends. Sorting by DOS name then brings equal names
 * together, so that they can be marked as shared.
 */
#include "platform/windows/listing/find_listing.h"
#include "platform/windows/listing/entry_name.h"
#include "platform/windows/resolve/host_files.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Host attribute bits outside this mask are dropped before the value is narrowed to a byte.
constexpr unsigned char dos_attributes =
    attr_read_only | attr_hidden | attr_system | attr_directory | attr_archive;

// The entries and the host names' bytes, each in a block grown as the reading goes.
struct Reading {
    WindowsEntry *entries;
    std::size_t count;
    std::size_t room;
    char *bytes;
    std::size_t bytes_used;
    std::size_t bytes_room;
    // Tells a stop for lack of memory from a failure of read_directory, which keeps its own
    // dos_errno.
    bool failed;
    HANDLE dir;
    HostIdentity dir_identity;
    VolumeIds ids;
};

// Room is counted in units, not bytes, and doubles from 64: a need of 100 gives 128. On failure
// the old block stays valid and still belongs to the caller, who must free it.
bool grow(void **block, std::size_t *room, std::size_t needed, std::size_t unit) {
    if (needed <= *room) {
        return true;
    }
    std::size_t bigger = *room == 0 ? 64 : *room * 2;
    while (bigger < needed) {
        bigger *= 2;
    }
    void *moved = std::realloc(*block, bigger * unit);
    if (moved == nullptr) {
        return false;
    }
    *block = moved;
    *room = bigger;
    return true;
}

// The modification time in DOS's packed form, local time; 0 where it cannot be had.
void dos_time_of(std::uint64_t write_time, std::uint16_t *time, std::uint16_t *date) {
    FILETIME utc;
    utc.dwLowDateTime = static_cast<DWORD>(write_time);
    utc.dwHighDateTime = static_cast<DWORD>(write_time >> 32);
    FILETIME local;
    WORD dos_date = 0;
    WORD dos_time = 0;
    // DOS dates run from 1980 to 2107, so a time outside them fails the conversion and gives
    // zeros.
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToDosDateTime(&local, &dos_date, &dos_time)) {
        dos_date = 0;
        dos_time = 0;
    }
    *time = dos_time;
    *date = dos_date;
}

// The entry's identity, widened from the listed id as a handle's index is, or where the
// listed id does not fit, asked of the entry's own handle.
bool entry_identity(const Reading &reading, const HostEntry &host, HostIdentity *out) {
    // Tried first because it needs no handle; opening every entry would slow a large directory and
    // fail where access is denied.
    if (identity_from_listing(reading.dir_identity, reading.ids, host.file_id,
                              host.creation_time, out)) {
        return true;
    }
    HANDLE opened = INVALID_HANDLE_VALUE;
    if (open_relative(reading.dir, host.name, host.name_length, host_open_to_look, &opened) !=
        host_opened) {
        return false;
    }
    const bool read = handle_identity_as(opened, reading.ids, out) == 0;
    CloseHandle(opened);
    return read;
}

// Returns true to go on with the next entry and false to stop the reading.
bool add_entry(const HostEntry &host, void *context) {
    auto *reading = static_cast<Reading *>(context);
    // A name of up to 255 UTF-16 units fits, as a unit takes at most three bytes: 765 of the 768.
    char bytes[256 * 3];
    const long length = entry_host_bytes(host.name, host.name_length, bytes, sizeof bytes);
    if (length < 0) {
        return true;
    }
    const auto host_length = static_cast<std::size_t>(length);
    // Both blocks grow before the entry is counted or referred to, so a failure leaves no
    // half-filled entry and the reference below stays valid.
    if (!grow(reinterpret_cast<void **>(&reading->entries), &reading->room, reading->count + 1,
              sizeof(WindowsEntry)) ||
        !grow(reinterpret_cast<void **>(&reading->bytes), &reading->bytes_room,
              reading->bytes_used + host_length, 1)) {
        reading->failed = true;
        return false;
    }
    WindowsEntry &entry = reading->entries[reading->count++];
    std::memset(&entry, 0, sizeof entry);
    entry_dos_name(bytes, host_length, host.short_name, host.short_length, entry.dos_name);
    std::memcpy(reading->bytes + reading->bytes_used, bytes, host_length);
    // An offset until the reading ends, since the block may still move.
    entry.host_name = reinterpret_cast<char *>(reading->bytes_used);
    entry.host_length = host_length;
    reading->bytes_used += host_length;
    const bool link = is_name_surrogate(host.attributes, host.reparse_tag);
    entry.attribute = static_cast<unsigned char>(host.attributes & dos_attributes);
    if (link) {
        // Links, junctions and mount points are listed as files and never entered.
        entry.attribute = static_cast<unsigned char>(entry.attribute & ~attr_directory);
    }
    entry.directory_entry = (entry.attribute & attr_directory) != 0;
    dos_time_of(host.write_time, &entry.time, &entry.date);
    // DOS sizes have 32 bits, so a file of 5 GiB is listed as 4294967295 bytes.
    entry.size = host.size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(host.size);
    // An entry without an identity is still listed; find_entry_unchanged later refuses it.
    entry.identity_known = entry_identity(*reading, host, &entry.identity);
    return true;
}

// "." and ".." as directories, with the listed directory's own time.
void add_dot_entries(HANDLE dir, Reading *reading) {
    BY_HANDLE_FILE_INFORMATION info{};
    std::uint64_t write_time = 0;
    if (GetFileInformationByHandle(dir, &info)) {
        write_time = (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                     info.ftLastWriteTime.dwLowDateTime;
    }
    for (const char *name : {".", ".."}) {
        WindowsEntry &entry = reading->entries[reading->count++];
        std::memset(&entry, 0, sizeof entry);
        std::memcpy(entry.dos_name, name, std::strlen(name) + 1);
        entry.host_name = reinterpret_cast<char *>(reading->bytes_used);
        entry.attribute = attr_directory;
        dos_time_of(write_time, &entry.time, &entry.date);
    }
}

} // namespace

int windows_listing_read(HANDLE dir, const HostIdentity &dir_identity, bool root,
                         WindowsListing *listing) {
    Reading reading{};
    reading.dir = dir;
    reading.dir_identity = dir_identity;
    reading.ids = volume_ids_of(dir);
    const std::size_t dots = root ? 0 : 2;
    // The bytes block is made even for an empty directory, so the offsets below are added to a
    // real pointer.
    if (!grow(reinterpret_cast<void **>(&reading.entries), &reading.room, 2, sizeof(WindowsEntry)) ||
        !grow(reinterpret_cast<void **>(&reading.bytes), &reading.bytes_room, 1, 1)) {
        std::free(reading.entries);
        dos_errno = dos_no_memory;
        return -1;
    }
    if (!root) {
        add_dot_entries(dir, &reading);
    }
    if (read_directory(dir, add_entry, &reading) != 0 || reading.failed) {
        if (reading.failed) {
            dos_errno = dos_no_memory;
        }
        std::free(reading.entries);
        std::free(reading.bytes);
        return -1;
    }
    // Nothing grows after this point, so the offsets can be turned into addresses.
    for (std::size_t i = 0; i < reading.count; ++i) {
        reading.entries[i].host_name =
            reading.bytes + reinterpret_cast<std::size_t>(reading.entries[i].host_name);
    }
    // The dots stay outside the sort; otherwise a name starting with '!' or '-', which are below
    // '.', would come before them.
    std::sort(reading.entries + dots, reading.entries + reading.count,
              [](const WindowsEntry &a, const WindowsEntry &b) {
                  return std::strcmp(a.dos_name, b.dos_name) < 0;
              });
    // Comparing neighbours is enough after the sort: of three equal names, the first pair marks
    // two and the second pair the third.
    for (std::size_t i = dots + 1; i < reading.count; ++i) {
        if (std::strcmp(reading.entries[i - 1].dos_name, reading.entries[i].dos_name) == 0) {
            reading.entries[i - 1].shared = true;
            reading.entries[i].shared = true;
        }
    }
    // Written only on success, so after a failure the caller's listing is as it was and can still
    // be passed to windows_listing_free.
    listing->entries = reading.entries;
    listing->count = reading.count;
    listing->bytes = reading.bytes;
    return 0;
}

// Frees the names with the entries, so no host_name pointer taken from the listing may be used
// afterwards.
void windows_listing_free(WindowsListing *listing) {
    std::free(listing->entries);
    std::free(listing->bytes);
    *listing = WindowsListing{};
}
