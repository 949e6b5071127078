// The interpreter the program starts on Windows (internal to the platform): the one the
// setting DOSCOMSPEC names when it is set, else kv-command.exe beside the program, as
// Windows once gave DOS programs their own COMSPEC. Windows' COMSPEC, which names cmd.exe,
// is never read: cmd.exe's DEL cannot check what it deletes, ends with 0 whatever
// happened, and given a directory swapped in it asks whether to delete its files.
#pragma once

#include <cstddef>

// How the interpreter's path was had.
enum InterpreterPath : int {
    interpreter_found = 0,
    interpreter_not_absolute = 1, // DOSCOMSPEC is set to no full path
    interpreter_unknown = 2,      // the program's own path cannot be had
};

// The interpreter's path (WTF-8) into out.
InterpreterPath interpreter_path(char *out, std::size_t room);

// Checks DOSCOMSPEC at the program's start, as strictly as the drive settings on POSIX:
// 0, or -1 after one line on standard error, "PREFIX: DOSCOMSPEC: " and what is wrong.
int interpreter_check_setting(const char *prefix);
