// The entries UNDELETE last listed, with the Trash each lies in and its name there: shared
// by the listing and what restores or purges from it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dos_sentry.h"
#include "platform/sentry/sentry_trash.h"

struct ListedItem {
    SentryItem item;
    int trash;                   // index into the list's Trashes
    char name[host_name_room];   // NAME in files/ and info/NAME.trashinfo
    std::int64_t deleted;        // for ordering
    bool found;                  // a file without a record: listed, never restored
};

// The Trashes the list was read from, and its entries: valid until the next listing.
SentryTrash *sentry_listed_trash(int index);
ListedItem *sentry_listed(std::size_t index);
std::size_t sentry_listed_count();
// How many of them are files found without a record: the last ones of the list.
std::size_t sentry_found_count();

// Lists the entries of the drive (0 for A) whose DOS path lies in dir with a name the
// pattern matches; every entry of the drive where dir is null. 0, or -1 with dos_errno.
int sentry_list_entries(int drive, const char *dir, const char *pattern);
