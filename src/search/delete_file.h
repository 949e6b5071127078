// Deleting one file through the command interpreter's DEL, and the joining of a path that
// it needs.
#pragma once

#include "platform/dos.h"
#include "platform/dos_offer.h"

// Joins drive, directory, name and extension into out, which the caller makes large
// enough. Each text may be null or empty; both count as absent.
void merge_path(char *out, const char *drive, const char *dir, const char *name, const char *ext);

// Room for the command line: "DEL ", the quoted path and the terminator.
constexpr std::size_t delete_command_room = 128;

// The path dir + name and the command line that deletes it ("DEL " and the path, quoted
// where the interpreter would split or refuse it): 1, or 0 for a path refused (over 79
// characters, or holding a '"', which no quoting keeps inside one parameter).
int delete_command(const char *dir, const char *name, char path[dos_max_path],
                   char command[delete_command_room]);

// Runs DEL on dir + name with standard output on the null device for the command's run,
// for the file the record reports and offer fixed: 1 when that file is gone afterwards, 0
// when it is not, or its path was refused (over 79 characters, or not a DOS path).
int delete_file_via_shell(const char *dir, const char *name, const FindRecord &record,
                          const DosOffer &offer);

// Why the last delete_file_via_shell that answered 0 left the file.
enum DeleteFailure {
    delete_path_refused, // over 79 characters, or no DOS path: no command was run
    delete_changed,      // no longer the file offered, or not where it was: no command was run
    delete_unsettled,    // changed too lately to be told from a file put in its place
    delete_not_run,      // the interpreter could not be started or awaited
    delete_ran,          // the interpreter ran (dos_last_command_exit tells how it ended)
    delete_unseen,       // the file could not be looked for afterwards
    delete_denied,       // the host would not let the file be reached
};
DeleteFailure last_delete_failure();
