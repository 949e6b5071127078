// Reading the records of a Trash's info/ one by one, for the purge and for UNDELETE.
#pragma once

#include <sys/stat.h>

#include "platform/sentry/sentry_info.h"
#include "platform/sentry/sentry_trash.h"

// The record's name (NAME, without ".trashinfo") and what it says; false stops the reading.
using RecordVisit = bool (*)(const char *name, const SentryInfo &info, void *context);

// Visits every record of the Trash that can be read; a record that cannot (another tool's
// broken one) is passed over. 0, or -1 when info/ cannot be read.
int sentry_each_record(const SentryTrash &trash, RecordVisit visit, void *context);

// Whether the record is the sentry's own for that drive (0 for A): its DOS path key says so.
bool sentry_record_of_drive(const SentryInfo &info, int drive);

// Removes a record; 0 or -1.
int sentry_drop_record(const SentryTrash &trash, const char *name);

// The names of files/ that have no record, with their statx (type, size, ctime): a power
// loss between the move and the record's reaching the disk leaves one. false stops.
using FoundVisit = bool (*)(const char *name, const struct statx &status, void *context);
int sentry_each_found(const SentryTrash &trash, FoundVisit visit, void *context);
