// The file offered for deletion, on Windows, and its DEL. The offer is the entry's identity
// as the listing read it (the volume's serial and the file id, which on NTFS holds a
// sequence number that tells a file from one made later in its record; on FAT and exFAT
// the creation time joins it), kept whole in the offer's handle bytes, fixed once the
// entry is seen still there; the interpreter is handed that identity and deletes only the
// file that bears it, checked on the handle it deletes through; the outcome is judged by
// the name itself afterwards.
#include "platform/dos.h"
#include "platform/dos_handover.h"
#include "platform/dos_offer.h"
#include "platform/windows/handover/handover_text.h"
#include "platform/windows/listing/dos_dirs.h"
#include "platform/windows/listing/find_listing.h"

#include <cstring>

namespace {

static_assert(sizeof(HostIdentity) <= dos_handle_room);

void offer_put(DosOffer *offer, const HostIdentity &identity) {
    offer->identity.device = identity.volume;
    offer->identity.inode = identity.id_low;
    std::memcpy(offer->identity.handle, &identity, sizeof identity);
    offer->identity.handle_length = sizeof identity;
}

HostIdentity offered(const DosOffer &offer) {
    HostIdentity identity{};
    std::memcpy(&identity, offer.identity.handle, sizeof identity);
    return identity;
}

char handover_text[dos_max_path + 64];

// Whether the name the record reports still bears the offered file.
enum Bearing { bears_the_file, bears_another, bears_nothing, bearing_unknown };

Bearing name_bearing(const FindRecord *record, const DosOffer &offer) {
    const OpenFind *find = nullptr;
    const WindowsEntry *entry = find_entry_of(record, &find);
    if (entry == nullptr) {
        return bearing_unknown;
    }
    HANDLE opened = INVALID_HANDLE_VALUE;
    const HostOpenResult result = open_dos_name(find->dir, entry->dos_name,
                                                std::strlen(entry->dos_name), host_open_to_look,
                                                &opened);
    if (result == host_not_found || result == host_delete_pending) {
        return dos_errno == dos_ambiguous_name ? bearing_unknown : bears_nothing;
    }
    if (result != host_opened) {
        return bearing_unknown;
    }
    HandleFacts facts{};
    const bool read = handle_facts(opened, &facts) == 0;
    CloseHandle(opened);
    if (!read) {
        return bearing_unknown;
    }
    return same_host_identity(facts.identity, offered(offer)) ? bears_the_file : bears_another;
}

} // namespace

int dos_find_offer(const FindRecord *record, DosOffer *offer) {
    std::memset(offer, 0, sizeof *offer);
    offer->state = offer_none;
    offer->held = -1;
    const OpenFind *find = nullptr;
    const WindowsEntry *entry = find_entry_of(record, &find);
    if (entry == nullptr || !find_entry_unchanged(record)) {
        return -1;
    }
    offer_put(offer, entry->identity);
    offer->identity.size = entry->size;
    offer->state = offer_sound;
    return 0;
}

void dos_offer_release(DosOffer *offer) {
    offer->state = offer_none;
}

DosDeletion dos_delete_offered(const char *command, const char *dos_path,
                               const FindRecord *record, const DosOffer *offer) {
    char full[dos_max_path];
    if (offer->state == offer_unsettled) {
        return deletion_unsettled;
    }
    if (offer->state != offer_sound || offer->identity.handle_length != sizeof(HostIdentity) ||
        std::strlen(dos_path) >= sizeof full ||
        dos_full_path_text(dos_path, full, sizeof full) != 0 ||
        !find_names_entry(record, full)) {
        return deletion_changed;
    }
    // Any interpreter deletes by name: it is run only while the name bears the file offered.
    if (!dos_find_dir_unchanged(record) || name_bearing(record, *offer) != bears_the_file) {
        return deletion_changed;
    }
    if (!handover_write(full, offered(*offer), handover_text, sizeof handover_text) ||
        dos_run_handed_delete(command, {handover_text, -1}) != 0) {
        return deletion_not_run;
    }
    if (dos_last_command_exit() != 0) {
        return deletion_ran;
    }
    switch (name_bearing(record, *offer)) {
    case bears_nothing:
    case bears_another:
        return deletion_done;
    case bears_the_file:
        return deletion_ran;
    default:
        return deletion_unseen;
    }
}

bool dos_is_handover_entry(const char *entry) {
    return std::strncmp(entry, handover_variable, sizeof handover_variable - 1) == 0;
}
