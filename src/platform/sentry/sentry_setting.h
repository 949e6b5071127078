// The text of the DOSSENTRY setting: entries LETTER["="LIMIT[","LIMIT]] separated by ';', a
// limit an age of 1d to 365d or a share of the disk of 1% to 90%. Strict as DOSDRIVES: a
// setting that breaks a rule is refused whole, since a guess would delete what the user
// meant to keep.
#pragma once

#include "platform/dos.h"
#include "platform/drives/drive_setting.h"

// As DOS's Delete Sentry had them.
constexpr int sentry_default_days = 7;
constexpr int sentry_default_percent = 20;

struct SentryLimits {
    bool guarded[dos_drive_count];
    int days[dos_drive_count];
    int percent[dos_drive_count];
};

// Reads a DOSSENTRY value: 0 with the drives and their limits (defaults where a kind is not
// given), or -1 with what is wrong in fault. Whether each letter is mapped is the caller's.
int sentry_setting_read(const char *setting, SentryLimits *out, char fault[drive_fault_room]);
