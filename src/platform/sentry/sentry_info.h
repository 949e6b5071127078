// The record of one file in the Trash, as the desktop's Trash keeps it in
// info/NAME.trashinfo: the group "[Trash Info]" with Path (percent-encoded) and DeletionDate
// (local time, YYYY-MM-DDThh:mm:ss), and the DOS path it was deleted by in a key of our own,
// which other tools keep and ignore. Pure: no I/O.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/dos.h"
#include "platform/resolve/resolve.h"

constexpr char sentry_dos_path_key[] = "X-KV-ZAPR-DosPath";
constexpr char sentry_info_suffix[] = ".trashinfo";

// A deletion date as the record gives it.
struct SentryDate {
    int year, month, day, hour, minute, second;
};

struct SentryInfo {
    char path[host_path_room];   // decoded; absolute, or relative to the Trash's directory
    char dos_path[dos_max_path]; // "" where the record has none (another tool's)
    SentryDate deleted;
};

// Writes the record; the length written, or 0 when it does not fit.
std::size_t sentry_info_write(const char *host_path, const char *dos_path,
                              const SentryDate &deleted, char *out, std::size_t room);

// Reads a record: 0 with out filled, -1 when it holds no Path or no DeletionDate that can be
// read, or a DOS path that is none.
int sentry_info_read(const char *text, std::size_t length, SentryInfo *out);

// Seconds from 1970 of a date taken as UTC: for ordering and ages, where a time zone moved
// meanwhile costs at most its hours.
std::int64_t sentry_date_seconds(const SentryDate &date);
