// The subdirectories that one level of the walk has met and will walk once its listing has
// ended, each as a complete mask of its own.
#pragma once

#include "platform/dos.h"

struct PendingDir {
    PendingDir *next;     // null in the last entry
    char *mask;           // owned by the entry
    DosIdentity identity; // the subdirectory as listed: it is entered only while it is this one
};

// The entries first to last; both null when the list is empty. The last is kept so that an
// append takes the same time however many subdirectories a directory has.
struct PendingDirList {
    PendingDir *first;
    PendingDir *last;
};

// Appends the mask drive + dir + name + '\' + pattern with the subdirectory's identity: 1
// when added, 0 when memory for the entry or its text cannot be had, the list then exactly
// as it was.
int add_pending_dir(PendingDirList *list, const char *drive, const char *dir, const char *pattern,
                    const char *name, const DosIdentity &identity);

// Releases every entry and its text; the list is left empty.
void free_pending_dirs(PendingDirList *list);
