// Reading the one command kv-command runs. Pure: no I/O, so it can be tested and fuzzed.
#pragma once

#include "command/text/command_words.h"

enum CommandVerdict : int {
    command_delete = 0,        // DEL or ERASE with one path
    command_unknown = 1,       // any other command, or none
    command_no_parameter = 2,  // DEL with nothing to delete
    command_too_many = 3,      // DEL with two or more parameters
    command_redirection = 4,   // '<', '>', '|' or '&' outside double quotes
    command_switch = 5,        // a parameter beginning with '/' outside double quotes
    command_path_too_long = 6, // a path that does not fit command_path_room
};

struct ParsedCommand {
    CommandVerdict verdict;
    char path[command_path_room]; // the one parameter, quotes taken away
};

// Reads the command text: a verb (DEL or ERASE, any case), then parameters separated by
// blank, tab, ',', ';' or '='. Inside double quotes everything is literal up to the
// closing quote. Returns the verdict, also kept in out.
CommandVerdict parse_command_line(const char *text, ParsedCommand *out);
