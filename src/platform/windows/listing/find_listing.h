// A directory's listing as find first reads it, and the listings kept open (internal to
// the platform on Windows).
#pragma once

#include <cstddef>
#include <cstdint>

#include <windows.h>

#include "platform/dos.h"
#include "platform/dos_listing.h"
#include "platform/windows/resolve/host_identity.h"

struct WindowsEntry {
    char dos_name[dos_name_room];
    char *host_name; // WTF-8, not NUL-terminated, in the listing's own block
    std::size_t host_length;
    unsigned char attribute;
    std::uint16_t time;
    std::uint16_t date;
    std::uint32_t size;
    HostIdentity identity; // as the listing took it; see identity_known
    bool identity_known;   // false where neither the listing nor the entry's handle gave it
    bool directory_entry; // a directory, no link: one the walk may enter
    bool shared;          // another entry of the directory bears the same DOS name
};

struct WindowsListing {
    WindowsEntry *entries;
    std::size_t count;
    char *bytes; // the host names' bytes
};

// Reads the directory open on dir (whose identity is dir_identity) whole, sorted by DOS
// name, with "." and ".." first unless it is a drive's root: 0, or -1 with dos_errno set
// and nothing held.
int windows_listing_read(HANDLE dir, const HostIdentity &dir_identity, bool root,
                         WindowsListing *listing);
void windows_listing_free(WindowsListing *listing);

// A listing in progress; the record names it by its serial number, never by address, so
// a stale or foreign record cannot reach freed memory.
struct OpenFind {
    OpenFind *next;
    std::uint32_t serial;
    int attribute_mask;
    char pattern[fcb_width];
    char dos_dir[dos_max_path]; // "X:\DIR\", with its trailing '\'
    char host_dir[1024];        // its host names below the root, '/' between
    HANDLE dir;
    HostIdentity dir_identity;
    WindowsListing listing;
};

// The listing a record names, while it is open; null otherwise.
OpenFind *find_open_of(const FindRecord *record);

// The entry a record reported, while its listing is open; null otherwise.
const WindowsEntry *find_entry_of(const FindRecord *record, const OpenFind **find);

// Whether the entry the record reports still stands under its DOS name in the listed
// directory, as the same file and kind, and the directory's path still leads there.
bool find_entry_unchanged(const FindRecord *record);

// Whether the full DOS path names the entry the record reports: its listing's directory
// and its DOS name.
bool find_names_entry(const FindRecord *record, const char *full_path);
