// Where the programs start on Windows (internal to the platform): Windows gives the command
// line as UTF-16, and the programs' main takes the program's bytes, so each program's
// wmain (program_words.cpp, program_command.cpp, linked into one program each) hands its
// arguments on as WTF-8, with no wildcard expanded, to the program's own main, which the
// Windows build names kv_program_main.
#pragma once

#include <cstddef>

int kv_program_main(int argc, char **argv);

enum ArgumentsForm {
    arguments_as_words,   // each word as the C library splits the command line
    arguments_command_tail, // "/C" and then the rest of the command line as it was written
};

// Runs kv_program_main with the arguments in the form asked: its status.
int program_start(int argc, wchar_t **argv, ArgumentsForm form);

// The command after "/C" in a command line as Windows gives it (the program's name first,
// quoted or not): its start and its length in *length, or null when the first word after
// the name is not /C.
const wchar_t *command_tail(const wchar_t *line, std::size_t *length);
