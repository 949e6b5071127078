// What the interpreter says on standard output when it will not or cannot delete.
#pragma once

#include "command/text/command_line.h"

inline constexpr const char *message_bad_command = "Bad command or file name";
inline constexpr const char *message_no_parameter = "Required parameter missing";

// The message for a command that is not carried out (null for command_delete).
const char *message_of_verdict(CommandVerdict verdict);

// The message for the outcome of a deletion (null once the file is gone).
const char *message_of_delete(int error);

// The exit status for that outcome: the DOS error number of the message told, so that the
// program that started the deletion learns what became of it (0 only once the file is gone).
int status_of_delete(int error);

// The exit status of a command line refused before any deletion: DOS's "invalid function",
// or "path not found" for a path too long.
int status_of_verdict(CommandVerdict verdict);
