// What a listing that shows the host side beside the DOS side needs besides dos.h: the host
// name of a found entry, the room for a DOS name, whether a host name can be shown, and the
// find services' own wildcards.
#pragma once

#include <cstddef>

#include "platform/dos.h"

// Room for a DOS name: 8 + '.' + 3 and the terminator.
constexpr std::size_t dos_name_room = 13;

struct FoundHostName {
    const char *bytes; // not NUL-terminated; valid until the next find next on the record
    std::size_t length;
    int shared; // 1 when another entry of the directory bears the same DOS name
};

// The host side of the entry that find first or find next last put in the record: 0, or -1
// with dos_errno dos_no_more_files when the record holds no entry of a listing in progress.
int dos_find_host_name(const FindRecord *record, FoundHostName *out);

// The host path of the directory the record's listing reads, below its drive's root: its
// host names joined by '/', "" at the root; valid while the listing is open. 0, or -1 with
// dos_errno dos_no_more_files when the record's listing is not open.
int dos_find_host_dir(const FindRecord *record, const char **host_dir);

// The length of the UTF-8 sequence a lead byte starts: 1 for ASCII, 0 for a byte that
// starts none.
int dos_utf8_length(unsigned char lead);

// Whether the bytes are valid UTF-8 holding no character a terminal could take as a
// control, that reorders text, or that shows as nothing (Default_Ignorable_Code_Point).
bool dos_name_utf8_clean(const char *text, std::size_t length);

// Whether the host name is other than the DOS name with its letters a-z in another case.
bool dos_host_name_differs(const char *host_name, std::size_t length, const char *dos_name);

// Room for a host name as shown: every byte may become "\xHH".
constexpr std::size_t dos_shown_name_room = 4 * 255 + 1;

// The host name (at most 255 bytes) as it may reach a terminal: printable ASCII and whole
// UTF-8 characters that show as themselves stay; every other byte, and '\', become \xHH, so
// the name cannot move the cursor, change colours or pass for another.
void dos_show_host_name(const char *host_name, std::size_t length,
                        char out[dos_shown_name_room]);

// The find services' own wildcards, as DOS matches them: both the pattern and the name are
// laid out in the 8 + 3 fields of a directory entry, '*' fills the rest of its field with
// '?', and '?' matches any character of the field or its blank end. No I/O here.
constexpr int fcb_width = 11;

// Lays a pattern (upper case) or a DOS name out in the fields: characters after a '*' in
// its field, and past the field's width, are dropped, as DOS drops them; "." and ".." stand
// in the name field as they are. One layout serves both, since no DOS name holds a '*'.
void fcb_lay_out(const char *text, char out[fcb_width]);

// Whether the laid-out name matches the laid-out pattern.
bool fcb_matches(const char pattern[fcb_width], const char name[fcb_width]);
