// The text of a deletion's hand-over on Windows, written and read here alone:
// "DOSDELETE=DOS path|volume serial|file id's high half|its low half|creation time", the
// numbers in decimal, as HostIdentity holds them. The interpreter acts
// on it only for the very DOS path it names, and only on the entry that bears that identity.
#pragma once

#include <cstddef>

#include "platform/dos.h"
#include "platform/windows/resolve/host_identity.h"

// The environment entry for the entry identified at dos_path into out; false when it does
// not fit.
bool handover_write(const char *dos_path, const HostIdentity &entry, char *out, std::size_t room);

enum HandoverReading : int {
    handover_absent = 0,    // no entry, or one for another path
    handover_taken = 1,     // one for this path, well formed
    handover_malformed = 2, // one for this path that cannot be read whole
};

// Reads the variable's value (null when unset) for the full DOS path.
HandoverReading handover_read(const char *value, const char *full_path, HostIdentity *out);

// The variable's name, with its '='.
constexpr char handover_variable[] = "DOSDELETE=";
