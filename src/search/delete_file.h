// Deleting one file through the command interpreter's DEL, and the joining of a path that
// it needs.
#pragma once

// Joins drive, directory, name and extension into out, which the caller makes large
// enough. Each text may be null or empty; both count as absent.
void merge_path(char *out, const char *drive, const char *dir, const char *name, const char *ext);

// Runs DEL on dir + name with standard output on the null device for the command's run:
// 1 when the file is gone afterwards, 0 when it is still there, could not be looked for,
// or its path was refused (over 79 characters, or not a DOS path).
int delete_file_via_shell(const char *dir, const char *name);

// Why the last delete_file_via_shell that answered 0 left the file.
enum DeleteFailure {
    delete_path_refused, // over 79 characters, or no DOS path: no command was run
    delete_not_run,      // the interpreter could not be started or awaited
    delete_ran,          // the interpreter ran (dos_last_command_exit tells how it ended)
    delete_unseen,       // the file could not be looked for afterwards
};
DeleteFailure last_delete_failure();
