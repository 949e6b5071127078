// Reading UNDELETE's parameters: one optional path and the switches /LIST /ALL /PURGE, in
// any case and any order, alone or run together ("/LIST/ALL"), read as DIR reads its own.
// Pure: no I/O.
#pragma once

#include "command/text/dir_request.h"

enum UndeleteSwitch : unsigned {
    undelete_list = 1,  // /LIST: the entries, one line each, nothing restored
    undelete_all = 2,   // /ALL: every entry restored without asking
    undelete_purge = 4, // /PURGE: the drive's entries deleted for real
};

// Whether the command text is an UNDELETE command; *parameters then points past the verb.
bool is_undelete_command(const char *text, const char **parameters);

// Reads the parameters after UNDELETE into a request as DIR's (UndeleteSwitch bits).
// Returns the verdict, also kept in out.
DirVerdict parse_undelete_parameters(const char *parameters, DirRequest *out);
