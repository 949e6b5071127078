// What the rest of the platform calls on in the sentry room: the limits read at the start,
// and the move that takes the place of a deletion on a protected drive.
#pragma once

#include "platform/resolve/resolve.h"
#include "platform/sentry/sentry_info.h"
#include "platform/sentry/sentry_setting.h"
#include "platform/sentry/sentry_trash.h"

// The limits of the setting read (every drive unguarded before, or without, a start).
const SentryLimits &sentry_limits();

// Tells on standard error, under the start's prefix, why a Trash could not be used.
void sentry_tell(const char *what, const char *why);

// Moves the entry (its identity checked by the caller, its parent's descriptor at hand)
// into the Trash of its file system, in place of deleting it: 0 once it is there, else -1
// with dos_errno dos_access_denied after one line on standard error. Then purges a few
// entries past the drive's limits.
int sentry_move_entry(const ReachedEntry *entry, const char *dos_path);

// The purge of at most a few entries of the Trash past the drive's limits, oldest first;
// the caller holds the info directory's lock.
void sentry_purge_some(const SentryTrash *trash, int drive);

// The local time now, as a record dates it.
SentryDate sentry_now();
