// The DOS name of a Windows directory entry (internal to the platform on Windows). The
// volume's own short name is the DOS name where it is a valid 8.3 name in bytes (ASCII,
// no device's stem): DOS programs on Windows see it, and the user may have typed it.
// Elsewhere (8dot3 off, no short name, a short name of other characters) the long name's
// bytes, WTF-8 for an unpaired surrogate, give the DOS name by the rule of every host:
// plain when they are 8.3 already, else the alias made of them.
#pragma once

#include <cstddef>

#include "platform/dos_listing.h"
#include "platform/names/dos_names.h"

// The long name's bytes: their length, or -1 when they do not fit in room.
long entry_host_bytes(const wchar_t *long_name, std::size_t long_length, char *out,
                      std::size_t room);

// The entry's DOS name into out from its long name's bytes and its short name as the
// volume gives it (empty when it keeps none, or when the long name is already 8.3).
NameKind entry_dos_name(const char *host_bytes, std::size_t host_length,
                        const wchar_t *short_name, std::size_t short_length,
                        char out[dos_name_room]);
