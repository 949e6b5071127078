// Reading UNDELETE's parameters: one optional path and the switches /LIST /ALL /PURGE, in
// any case and any order, alone or run together ("/LIST/ALL"). Pure: no I/O.
#pragma once

#include "command/text/dir_request.h"

enum UndeleteSwitch : unsigned {
    undelete_list = 1,  // /LIST: the entries, one line each, nothing restored
    undelete_all = 2,   // /ALL: every entry restored without asking
    undelete_purge = 4, // /PURGE: the drive's entries deleted for real
};

struct UndeleteRequest {
    DirVerdict verdict;                // as DIR's, with the same messages
    unsigned switches;                 // UndeleteSwitch bits
    char path[command_path_room];      // the path as given, quotes taken away; "" for none
    char offending[command_path_room]; // what the message names, as typed
};

// Whether the command text is an UNDELETE command; *parameters then points past the verb.
bool is_undelete_command(const char *text, const char **parameters);

// Reads the parameters after UNDELETE. Returns the verdict, also kept in out.
DirVerdict parse_undelete_parameters(const char *parameters, UndeleteRequest *out);
