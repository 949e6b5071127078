// Reading DIR's parameters: one optional path and the switches /S /A /B /W /P, in any
// case and any order, alone or run together ("/S/B"); and the same reading for other
// commands' switches. Pure: no I/O.
#pragma once

#include "command/text/command_words.h"

enum DirSwitch : unsigned {
    dir_subdirectories = 1, // /S: every directory below, each under its own heading
    dir_all = 2,            // /A: hidden and system entries too
    dir_bare = 4,           // /B: DOS names only (full DOS paths under /S)
    dir_wide = 8,           // /W: names five to a line
    dir_pause = 16,         // /P: a pause after each screenful
};

enum DirVerdict : int {
    dir_listed = 0,        // the parameters are good
    dir_bad_switch = 1,    // a switch DIR does not know, named in `offending`
    dir_too_many = 2,      // a second path, named in `offending`
    dir_redirection = 3,   // '<', '>', '|' or '&' outside double quotes
    dir_path_too_long = 4, // a path that does not fit command_path_room
};

struct DirRequest {
    DirVerdict verdict;
    unsigned switches;                 // DirSwitch bits (or the other command's)
    char path[command_path_room];      // the path as given, quotes taken away; "" for none
    char offending[command_path_room]; // what the message names, as typed
};

// Whether the command text is a DIR command; *parameters then points past the verb.
bool is_dir_command(const char *text, const char **parameters);

// Reads the parameters after DIR. Returns the verdict, also kept in out.
DirVerdict parse_dir_parameters(const char *parameters, DirRequest *out);

// A switch a command knows: its word after '/' (any case) and its bit.
struct SwitchWord {
    const char *word; // null ends a table
    unsigned bit;
};

// Reads one optional path and the switches of the table, in any order, alone or run
// together ("/S/B"), as DIR does; out->switches holds the table's bits.
DirVerdict parse_switched_parameters(const char *parameters, const SwitchWord *words,
                                     DirRequest *out);
