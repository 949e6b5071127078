// Host files reached by handle (internal to the platform on Windows). A name is always
// opened relative to the handle of the directory it was listed in, by NtCreateFile, and
// never through a reparse point, so no path is looked up again from its start and
// MAX_PATH never applies.
#pragma once

#include <cstddef>

#include <windows.h>

#include "platform/dos.h"
#include "platform/windows/resolve/host_identity.h"

// One entry of a directory as the volume lists it; the names point into the reading's
// buffer and hold no terminator.
struct HostEntry {
    const wchar_t *name;
    std::size_t name_length;
    const wchar_t *short_name; // empty when the volume keeps none for it
    std::size_t short_length;
    DWORD attributes;
    DWORD reparse_tag; // 0 unless the entry is a reparse point
    std::uint64_t file_id;    // the file index; listed_id_none where it does not fit
    std::uint64_t write_time; // FILETIME, 100 ns from 1601
    std::uint64_t creation_time;
    std::uint64_t size;
};

// Calls each with every entry of the directory open on dir ("." and ".." left out), in the
// volume's order, until it answers false: 0, or -1 with dos_errno set when the directory
// cannot be read.
using HostEntryVisit = bool (*)(const HostEntry &entry, void *context);
int read_directory(HANDLE dir, HostEntryVisit each, void *context);

// Whether an entry is a link to elsewhere: a symbolic link, a junction, a mount point (the
// name-surrogate reparse points). Cloud, dedup and WOF reparse points are the file or
// directory they stand for.
bool is_name_surrogate(DWORD attributes, DWORD reparse_tag);

// What an entry is opened for: a directory to read and to open names in, the entry itself
// to be looked at, or to be checked and deleted.
enum HostOpen { host_open_directory, host_open_to_look, host_open_for_delete };

// How an open went.
enum HostOpenResult {
    host_opened = 0,
    host_not_found = 1,      // no such name now
    host_delete_pending = 2, // the entry is already being deleted
    host_refused = 3,        // access denied, in use, or no directory where one was asked
};

// Opens `name` in the directory open on `dir`, never following a reparse point it is.
HostOpenResult open_relative(HANDLE dir, const wchar_t *name, std::size_t length, HostOpen kind,
                             HANDLE *out);

// The root directory of a drive letter (0 for A), opened for reading and for opening names
// in it; INVALID_HANDLE_VALUE when the letter names no drive.
HANDLE open_drive_root(int drive);

// What an open handle is: its attributes, its reparse tag (0 for none) and its identity
// (handle_identity's). 0, or -1 when they cannot be read.
struct HandleFacts {
    DWORD attributes;
    DWORD reparse_tag;
    HostIdentity identity;
};
int handle_facts(HANDLE handle, HandleFacts *out);
