// What the interpreter says on standard output when it will not or cannot delete.
#pragma once

#include "command/text/command_line.h"

inline constexpr const char *message_bad_command = "Bad command or file name";
inline constexpr const char *message_no_parameter = "Required parameter missing";

// The message for a command that is not carried out (null for command_delete).
const char *message_of_verdict(CommandVerdict verdict);

// The message for the outcome of a deletion (null once the file is gone).
const char *message_of_delete(int error);
