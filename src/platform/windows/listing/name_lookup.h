// A DOS name looked up among the entries of a directory open by handle (internal to the
// platform on Windows). A DOS name names an entry only when exactly one entry bears it:
// two that share a short name, or a short name and another's alias, are reached by
// neither.
#pragma once

#include <cstddef>

#include <windows.h>

// The longest name an entry can have, in UTF-16 units.
constexpr std::size_t host_name_room = 256;

// The long name of the one entry of the directory open on dir whose DOS name is dos_name
// (upper case): 0 with it in name (no terminator) and its length; -1 with dos_errno
// dos_file_not_found when none bears it, dos_ambiguous_name when more than one does, or
// the error of reading the directory.
int lookup_dos_name(HANDLE dir, const char *dos_name, wchar_t name[host_name_room],
                    std::size_t *length);
