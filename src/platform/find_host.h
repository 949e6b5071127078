// What the DOS view of a found entry leaves out: its host name, and whether its DOS name is
// shared, for a listing that shows both sides.
#pragma once

#include <cstddef>

#include "platform/dos.h"

struct FoundHostName {
    const char *bytes; // not NUL-terminated; valid until the next find next on the record
    std::size_t length;
    int shared; // 1 when another entry of the directory bears the same DOS name
};

// The host side of the entry that find first or find next last put in the record: 0, or -1
// with dos_errno dos_no_more_files when the record holds no entry of a listing in progress.
int dos_find_host_name(const FindRecord *record, FoundHostName *out);
