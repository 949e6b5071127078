// The Delete Sentry, as the program and the interpreter see it: DOSSENTRY names the drives
// whose deleted files go to the desktop's Trash of their own file system instead of being
// removed, and UNDELETE lists, restores and purges them there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dos.h"
#include "platform/dos_listing.h"

// What the start checks besides the setting itself.
enum SentryStart : int {
    sentry_setting_only = 0,    // the interpreter: the setting, and every letter mapped
    sentry_trashes_checked = 1, // the program: each protected drive's root has a usable Trash
};

// Reads DOSSENTRY (nothing when it is unset): 0, or -1 after one line on standard error,
// "PREFIX: DOSSENTRY: " and what is wrong. The prefix also heads what a DEL that finds no
// Trash says there.
int dos_start_sentry(SentryStart start, const char *prefix);

// Whether the setting read protects the drive (0 for A).
bool dos_sentry_guards(int drive);

// One deleted file of a Trash, as UNDELETE shows it.
struct SentryItem {
    char dos_path[dos_max_path]; // the DOS path it was deleted by
    const char *host_path;       // where it stood, absolute
    std::uint64_t size;
    std::uint16_t date; // of its deletion, in DOS's packed form
    std::uint16_t time;
};

// The deleted files whose DOS path lies in dir (a full DOS directory without trailing
// separator, "A:" for a root) and whose name matches the pattern, from every Trash that can
// hold that directory's files: sorted by DOS path, and newest first where a path was
// deleted more than once. 0 with the count, or -1 with dos_errno. After them come the files
// found in those Trashes without a record (*found of them, with an empty DOS path and their
// place in the Trash), which nothing can restore. The list lasts until the next call.
int dos_sentry_list(const char *dir, const char pattern[fcb_width], std::size_t *count,
                    std::size_t *found);
const SentryItem *dos_sentry_item(std::size_t index);

// Puts an item of the list back where its DOS path leads now, never over an entry there:
// 0, or -1 with dos_errno dos_file_exists (the name, or its DOS name, is taken),
// dos_path_not_found, dos_invalid_drive, or dos_access_denied.
int dos_sentry_restore(std::size_t index);

// Deletes for real every file the drive's Trashes hold for it: 0 with the count, or -1.
int dos_sentry_purge_drive(int drive, std::size_t *purged);
