// The setting, read once at the start. Unset, nothing of the sentry runs.
#include "platform/sentry/sentry.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/console.h"
#include "platform/dos_sentry.h"
#include "platform/drives/drives.h"

namespace {

// All zero means that no drive is guarded. Each failure in dos_start_sentry goes back to this
// state.
SentryLimits limits = {};
const char *told_prefix = "KV-ZAPR";

int refuse(const char *fault) {
    con_eprintf("%s: DOSSENTRY: %s\n", told_prefix, fault);
    return -1;
}

// The program's check: the Trash of each protected drive's root can be had, made if need be.
int check_trashes() {
    for (int drive = 0; drive < dos_drive_count; ++drive) {
        if (!limits.guarded[drive]) {
            continue;
        }
        const char root[3] = {static_cast<char>('A' + drive), ':', '\0'};
        ReachedDir dir;
        // Set before the call so that the message below can tell the two failures apart: while fd
        // is negative the drive was not reached and why has not been written.
        dir.fd = -1;
        SentryTrash trash;
        char why[sentry_why_room];
        if (resolve_directory(root, &dir) != 0 || sentry_trash_for(&dir, trash_make, &trash, why) != 0) {
            char fault[sentry_why_room + 32];
            std::snprintf(fault, sizeof fault, "no Trash for %s: %s", root,
                          dir.fd < 0 ? "the drive cannot be reached" : why);
            return refuse(fault);
        }
        // Nothing is kept open from the check; what lasts is the directories that trash_make
        // created.
        sentry_trash_close(&trash);
    }
    return 0;
}

} // namespace

// The prefix is stored as a pointer, not copied, so its text must outlive every later message. It
// is set first because the refusals below already print it.
int dos_start_sentry(SentryStart start, const char *prefix) {
    told_prefix = prefix;
    const char *setting = std::getenv("DOSSENTRY");
    if (setting == nullptr) {
        return 0;
    }
    char fault[drive_fault_room];
    if (sentry_setting_read(setting, &limits, fault) != 0) {
        // The reading may have guarded some drives before it met the fault, as in "C;D=0d", so the
        // whole setting is dropped.
        limits = {};
        return refuse(fault);
    }
    for (int drive = 0; drive < dos_drive_count; ++drive) {
        // The reader checks only the letters; whether a drive is mapped is settled here, before
        // check_trashes tries to resolve its root.
        if (limits.guarded[drive] && !drive_mapped(drive)) {
            std::snprintf(fault, sizeof fault, "drive %c: is not mapped",
                          static_cast<char>('A' + drive));
            limits = {};
            return refuse(fault);
        }
    }
    if (start == sentry_trashes_checked && check_trashes() != 0) {
        limits = {};
        return -1;
    }
    return 0;
}

bool dos_sentry_guards(int drive) {
    // The range is tested before the index is used, so a negative number for no drive gives false.
    return drive >= 0 && drive < dos_drive_count && limits.guarded[drive];
}

const SentryLimits &sentry_limits() {
    return limits;
}

void sentry_tell(const char *what, const char *why) {
    con_eprintf("%s: %s: %s\n", told_prefix, what, why);
}

// tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1. It is local time,
// as in the records, so that the purge can subtract days from it and compare.
SentryDate sentry_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}
