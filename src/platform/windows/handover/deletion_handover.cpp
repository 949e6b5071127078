// The program's side of a deletion's hand-over: the identity of the entry find last
// reported at the path DEL is given, for the interpreter to check on the handle it deletes
// through. No descriptor goes with it on Windows: the identity is all the check needs.
#include "platform/dos_handover.h"
#include "platform/windows/handover/handover_text.h"
#include "platform/windows/listing/find_listing.h"

#include <cstring>

namespace {

char entry_text[dos_max_path + 64];

} // namespace

DeletionHandover dos_deletion_handover(const char *dos_path) {
    DosIdentity identity{};
    if (!find_last_reported_identity(dos_path, &identity) ||
        !handover_write(dos_path, identity, entry_text, sizeof entry_text)) {
        return {nullptr, -1};
    }
    return {entry_text, -1};
}

bool dos_is_handover_entry(const char *entry) {
    return std::strncmp(entry, handover_variable, sizeof handover_variable - 1) == 0;
}
