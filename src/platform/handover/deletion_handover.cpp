// DEL of an offered file: the interpreter is handed the file's identity, run, and judged
// by the file itself. The full DOS path is made once, here, for the hand-over and every
// check.
#include "platform/dos_handover.h"
#include "platform/dos_offer.h"
#include "platform/dos_sentry.h"
#include "platform/handover/file_identity.h"
#include "platform/handover/find_checks.h"
#include "platform/handover/handover.h"
#include "platform/large_data.h"
#include "platform/names/dos_paths.h"

#include <cstring>

namespace {

// Whether the offered file went: the interpreter ended with 0 (our own only once its
// unlink of that very file succeeded), its name no longer bears it, and where a descriptor
// on it was kept, it lost a link. On a drive the sentry protects our own moves the file to
// the Trash instead, where it keeps its link.
DosDeletion outcome_of(const FindRecord *record, const DosOffer &offer, int status) {
    if (status != 0) {
        return deletion_ran;
    }
    const Bearing bearing = offered_name_bearing(record, offer);
    if (bearing == bearing_unknown) {
        return deletion_unseen;
    }
    if (bearing == bears_the_file) {
        return deletion_ran;
    }
    const bool gone = offer.held < 0 || dos_sentry_guards(record_drive(record)) ||
                      links_dropped(offer.held, offer.held_flags, offer.identity);
    return gone ? deletion_done : deletion_ran;
}

} // namespace

DosDeletion dos_delete_offered(const char *command, const char *dos_path,
                               const FindRecord *record, const DosOffer *offer) {
    // 16 KiB: among the small variables it would push every run's own onto pages of their
    // own, a page fault each.
    KV_LARGE_DATA static char text[handover_room];
    char full[dos_max_path];
    if (offer->state == offer_unsettled) {
        return deletion_unsettled;
    }
    if (offer->state == offer_denied) {
        return deletion_denied;
    }
    if (offer->state != offer_sound || std::strlen(dos_path) >= sizeof full ||
        dos_full_path_text(dos_path, full, sizeof full) != 0 || !names_record_entry(record, full)) {
        return deletion_changed;
    }
    // Any interpreter deletes by name: it is run only while the name bears the file offered.
    // An offer read just now with nothing between is that look already.
    if (offer->wait != offer_at_once &&
        (!dos_find_dir_unchanged(record) || offered_name_bearing(record, *offer) != bears_the_file)) {
        return deletion_changed;
    }
    int watch_fd = -1;
    if (!find_handover(record, *offer, full, text, sizeof text, &watch_fd)) {
        return deletion_not_run;
    }
    if (dos_run_handed_delete(command, {text, watch_fd}) != 0) {
        return deletion_not_run;
    }
    return outcome_of(record, *offer, dos_last_command_exit());
}

bool dos_is_handover_entry(const char *entry) {
    const std::size_t length = sizeof handover_variable - 1;
    return std::strncmp(entry, handover_variable, length) == 0 && entry[length] == '=';
}
